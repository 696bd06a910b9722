#include "spin/text_place.h"

#include <algorithm>
#include <cassert>

namespace spin {

// Whole lines are skipped by looking for the next CR and the next LF; only
// the line of a place is read character by character.
std::vector<TextPlace> PlacesOf(std::string_view text, const std::vector<std::size_t>& offsets) {
  std::vector<TextPlace> places;
  places.reserve(offsets.size());
  TextPlace place;
  std::size_t at = 0;     // counted up to here
  int continuations = 0;  // continuation bytes the current UTF-8 sequence still expects
  std::size_t nextCr = text.find('\r');
  std::size_t nextLf = text.find('\n');
  for (const std::size_t target : offsets) {
    assert(target >= at && target < text.size());
    for (;;) {
      const std::size_t lineBreak = std::min(nextCr, nextLf);
      if (lineBreak >= target) break;
      ++place.line;
      place.column = 1;
      continuations = 0;
      at = lineBreak + 1;
      if (text[lineBreak] == '\r' && at < text.size() && text[at] == '\n') ++at;  // CR LF
      if (nextCr < at) nextCr = text.find('\r', at);
      if (nextLf < at) nextLf = text.find('\n', at);
    }
    for (; at < target; ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (continuations > 0 && (byte & 0xC0) == 0x80) {
        --continuations;
        continue;
      }
      ++place.column;
      continuations = byte >= 0xC2 && byte <= 0xDF   ? 1
                      : byte >= 0xE0 && byte <= 0xEF ? 2
                      : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                     : 0;
    }
    places.push_back(place);
  }
  return places;
}

}  // namespace spin
