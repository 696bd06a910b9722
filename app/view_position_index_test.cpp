/*
 * Checks the position index against a plain walk that adds up character widths from the start of
 * the text. ExpectMatchesWalk compares the sizes and every position in both directions; one test
 * applies it to a fixed text, the other after each of a series of random edits made to a string
 * and the index alike.
 */
#include "app/view_position_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace app {
namespace {

// The mapping by walking the text, as a reference.
int WalkView(const std::u32string& text, int position) {
  int units = 0;
  for (int i = 0; i < position; ++i) {
    const char32_t c = text[static_cast<std::size_t>(i)];
    units += c == '\r' ? 0 : c >= 0x10000 ? 2 : 1;
  }
  return units;
}

// Stops at the first position whose units reach the target, so a target inside a wide character
// lands behind it and a negative one gives 0.
int WalkModel(const std::u32string& text, int viewPosition) {
  int units = 0;
  std::size_t i = 0;
  while (i < text.size() && units < viewPosition) {
    const char32_t c = text[i++];
    units += c == '\r' ? 0 : c >= 0x10000 ? 2 : 1;
  }
  return static_cast<int>(i);
}

void ExpectMatchesWalk(const ViewPositionIndex& index, const std::u32string& text) {
  ASSERT_EQ(index.Size(), static_cast<int>(text.size()));
  for (int p = 0; p <= static_cast<int>(text.size()); ++p) {
    ASSERT_EQ(index.ViewPosition(p), WalkView(text, p)) << "model " << p;
  }
  const int viewSize = WalkView(text, static_cast<int>(text.size()));
  EXPECT_EQ(index.ViewSize(), viewSize);
  // Goes one past either end to cover targets outside the text.
  for (int v = -1; v <= viewSize + 1; ++v) {
    ASSERT_EQ(index.ModelPosition(v), WalkModel(text, v)) << "view " << v;
  }
}

TEST(ViewPositionIndex, MapsBreaksAndWideCharacters) {
  const std::u32string text = U"a\r\n\U0001F600b\r\n\r\nc\U0001F600";
  ViewPositionIndex index;
  index.Reset(text);
  ExpectMatchesWalk(index, text);
  EXPECT_EQ(index.ViewPosition(3), 2);   // after "a", the break
  EXPECT_EQ(index.ModelPosition(3), 4);  // inside the surrogate pair: after it
  EXPECT_EQ(index.ViewPosition(100), index.ViewSize());
}

// Random replacements of every kind keep the index equal to a fresh walk.
TEST(ViewPositionIndex, FollowsEdits) {
  // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
  std::mt19937 random(15);
  // CR and LF are drawn separately, so lone ones and edits that split a break occur too.
  const std::u32string alphabet = U"ab \r\n\U0001F600\u00E9";
  auto piece = [&](int length) {
    std::u32string s;
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  std::u32string text = piece(40);
  ViewPositionIndex index;
  index.Reset(text);
  for (int round = 0; round < 300; ++round) {
    const std::size_t start = random() % (text.size() + 1);
    // The first remainder keeps the removal within the text, the second limits it to 7 characters;
    // 0 makes a pure insertion.
    const std::size_t removed = random() % (text.size() - start + 1) % 8;
    const std::u32string inserted = piece(static_cast<int>(random() % 6));
    text.replace(start, removed, inserted);
    index.Replace(start, removed, inserted);
    ExpectMatchesWalk(index, text);
  }
}

}  // namespace
}  // namespace app
