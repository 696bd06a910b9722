#include "app/code_points.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

std::u32string Read(const CodePoints& points) {
  std::u32string out;
  points.CopyTo(0, points.size(), out);
  return out;
}

// The storage is as narrow as its widest character allows, widens when a
// wider one comes in (keeping every character, on both sides of the gap),
// and starts narrow again once emptied.
TEST(CodePoints, WidthFollowsTheWidestCharacter) {
  struct Step {
    std::size_t pos;
    std::size_t removed;
    const char32_t* inserted;
    const char32_t* after;
    int width;
  };
  const Step steps[] = {
      {0, 0, U"plain text", U"plain text", 1},
      {5, 0, U" caf\u00E9", U"plain caf\u00E9 text", 1},                 // Latin-1 fits a byte
      {2, 1, U"\u2019", U"pl\u2019in caf\u00E9 text", 2},                // a curly quote
      {0, 0, U"\U0001F600", U"\U0001F600pl\u2019in caf\u00E9 text", 4},  // beyond the BMP
      {0, 1, U"", U"pl\u2019in caf\u00E9 text", 4},                      // stays wide
      {0, 15, U"", U"", 1},                                              // emptied
      {0, 0, U"\u0416", U"\u0416", 2},                                   // Cyrillic
      {0, 1, U"ok", U"ok", 1},                                           // replaced whole
  };
  CodePoints points;
  for (const Step& step : steps) {
    points.Replace(step.pos, step.removed, step.inserted);
    SCOPED_TRACE(static_cast<int>(&step - steps));
    EXPECT_EQ(Read(points), std::u32string(step.after));
    EXPECT_EQ(points.Width(), step.width);
    const std::u32string after = step.after;
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(points[i], after[i]);
  }
}

// Stretches cover a range in order around the gap, in the storage's width;
// equal texts compare equal whatever their widths.
TEST(CodePoints, StretchesAndEquality) {
  CodePoints points;
  points.Replace(0, 0, U"abcdef");
  points.Replace(3, 0, U"");  // the gap after "abc"
  std::u32string seen;
  int stretches = 0;
  points.ForEachStretch(1, 4, [&](auto part) {
    static_assert(sizeof(part[0]) == 1 || sizeof(part[0]) == 2 || sizeof(part[0]) == 4);
    seen.append(part.begin(), part.end());
    ++stretches;
  });
  EXPECT_EQ(seen, U"bcde");
  EXPECT_EQ(stretches, 2);
  CodePoints wide;
  wide.Replace(0, 0, U"\U0001F600abcdef");
  wide.Replace(0, 1, U"");
  EXPECT_EQ(wide.Width(), 4);
  EXPECT_TRUE(wide == points);
  wide.Replace(5, 1, U"F");
  EXPECT_FALSE(wide == points);
}

}  // namespace
}  // namespace app
