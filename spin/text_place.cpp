#include "spin/text_place.h"

#include <cassert>

namespace spin {

std::vector<TextPlace> PlacesOf(std::string_view text, const std::vector<std::size_t>& offsets) {
  std::vector<TextPlace> places;
  places.reserve(offsets.size());
  TextPlace place;
  std::size_t at = 0;
  bool afterCr = false;   // an LF right after a CR ends no line of its own
  int continuations = 0;  // continuation bytes the current UTF-8 sequence still expects
  for (const std::size_t target : offsets) {
    assert(target >= at && target < text.size());
    for (; at < target; ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      const bool wasAfterCr = afterCr;
      afterCr = false;
      if (continuations > 0 && (byte & 0xC0) == 0x80) {
        --continuations;
        continue;
      }
      continuations = 0;
      if (byte == '\r' || (byte == '\n' && !wasAfterCr)) {
        ++place.line;
        place.column = 1;
        afterCr = byte == '\r';
        continue;
      }
      if (byte == '\n') continue;
      ++place.column;
      if (byte >= 0xC2 && byte <= 0xDF) {
        continuations = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        continuations = 2;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        continuations = 3;
      }
    }
    places.push_back(place);
  }
  return places;
}

}  // namespace spin
