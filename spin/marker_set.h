// The spin markup's marker characters: TMarkerSet, the five marker styles and
// the one current marker set of the process.
//
// A variation group is Open, options separated by Separator, Close. The current
// set starts unset (three character 0s, which form no group) and changes only
// when a style is applied. It is process-wide state for the user-interface
// thread; nothing locks it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "spin/char_set.h"

namespace spin {

struct TMarkerSet {
  char Open = 0;
  char Separator = 0;
  char Close = 0;

  constexpr bool operator==(const TMarkerSet&) const = default;
};

inline constexpr int kMarkerStyleCount = 5;

// The styles by their index in the style selector, each stored as the three
// characters Open, Separator, Close: "<~>", "<->", "{|}", "[|]", "[-]".
inline constexpr std::array<std::string_view, kMarkerStyleCount> MarkerStyles = {
    "<~>", "<->", "{|}", "[|]", "[-]"};

// The marker set of style `index`; std::out_of_range outside 0..4.
TMarkerSet MarkerStyle(int index);
// The style as the selector shows it, the characters with blanks between: "< ~ >".
std::string MarkerStyleCaption(int index);

// The current marker set of the process.
TMarkerSet& CurrentMarkers();

// The set of the three marker characters.
constexpr TCharSet MarkerChars(const TMarkerSet& markers) {
  return TCharSet().Include(markers.Open).Include(markers.Separator).Include(markers.Close);
}

}  // namespace spin
