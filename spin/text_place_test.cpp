#include "spin/text_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spin {
namespace {

TEST(TextPlace, CountsLinesAndCharacters) {
  struct Case {
    std::string text;
    std::vector<std::size_t> offsets;
    std::vector<TextPlace> places;
  } cases[] = {
      {"abc", {0, 2}, {{1, 1}, {1, 3}}},
      // CR LF, LF and CR each end one line.
      {"ab\r\ncd\nef\rgh", {4, 5, 7, 10, 11}, {{2, 1}, {2, 2}, {3, 1}, {4, 1}, {4, 2}}},
      {"\r\n\r\nx", {4}, {{3, 1}}},
      {"\n\rx", {2}, {{3, 1}}},
      {"\r\rx", {2}, {{3, 1}}},
      // Characters, not bytes: e-acute (2 bytes), euro sign (3), an emoji (4).
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x", {2, 5, 9}, {{1, 2}, {1, 3}, {1, 4}}},
      {"\xD0\x96\r\n\xD0\x96x", {6}, {{2, 2}}},
      // Bytes that are not UTF-8 count one each and never hold the column back.
      {"\x80\x80x", {2}, {{1, 3}}},
      {"\xE2\x82x", {2}, {{1, 2}}},
      {"\xFF"
       "ab",
       {1, 2},
       {{1, 2}, {1, 3}}},
      {"abc", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlacesOf(c.text, c.offsets), c.places) << c.text;
}

}  // namespace

void PrintTo(const TextPlace& place, std::ostream* os) { *os << place.line << ":" << place.column; }

}  // namespace spin
