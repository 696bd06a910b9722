// TextPlace: where a character stands in a text as a writer reads it, by line
// and column, both counted from 1.
//
// Lines end at CR LF, at a lone LF and at a lone CR. Columns count characters:
// the Unicode code points of UTF-8 text. A byte that neither starts nor
// continues a well-formed sequence counts as one character, so text that is
// not UTF-8 still gets places that move forward.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace spin {

struct TextPlace {
  std::int64_t line = 1;
  std::int64_t column = 1;

  bool operator==(const TextPlace&) const = default;
};

// The places of the bytes at `offsets` (0-based, increasing, each inside
// `text`), found in one pass over the text up to the last of them.
std::vector<TextPlace> PlacesOf(std::string_view text, const std::vector<std::size_t>& offsets);

}  // namespace spin
