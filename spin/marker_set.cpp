/*
 * Turns a style index into its marker characters and holds the process's current set.
 */
#include "spin/marker_set.h"

#include <stdexcept>

namespace spin {

TMarkerSet MarkerStyle(int index) {
  if (index < 0 || index >= kMarkerStyleCount) {
    throw std::out_of_range("marker style must be 0 to 4");
  }
  std::string_view chars = MarkerStyles[static_cast<std::size_t>(index)];
  return TMarkerSet{chars[0], chars[1], chars[2]};
}

std::string MarkerStyleCaption(int index) {
  TMarkerSet set = MarkerStyle(index);
  // The braces list single characters, so style 2 gives the five characters "{ | }".
  return {set.Open, ' ', set.Separator, ' ', set.Close};
}

TMarkerSet& CurrentMarkers() {
  static TMarkerSet current;
  return current;
}

}  // namespace spin
