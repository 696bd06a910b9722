/*
 * Checks which marker bytes GroupMarkerOffsets reports by overwriting them in the text, so that
 * each expected result can be read beside its input.
 */
#include "spin/group_markers.h"

#include <gtest/gtest.h>

#include <string>

namespace spin {
namespace {

// The text with every group marker shown as '^'.
std::string Shown(const std::string& text, const TMarkerSet& markers) {
  // One byte replaces one byte, so the remaining offsets stay valid.
  std::string shown = text;
  for (std::int32_t at : GroupMarkerOffsets(text, markers))
    shown[static_cast<std::size_t>(at)] = '^';
  return shown;
}

// In "<< a~b >" the Close pairs with the second Open, so the first stays plain text.
TEST(GroupMarkerOffsets, OnlyMarkersOfPairedGroups) {
  struct Case {
    int style;
    std::string text;
    std::string shown;
  } cases[] = {
      {0, "A well-known co-op <fast~quick>.", "A well-known co-op ^fast^quick^."},
      {1, "A well-known co-op <fast-quick>.", "A well-known co-op ^fast^quick^."},
      {1, "a-b <x-<y-z>-w> c-d", "a-b ^x^^y^z^^w^ c-d"},
      {3, "| a | [b|c] | d |", "| a | ^b^c^ | d |"},
      {0, "<open only ~ here", "<open only ~ here"},
      {0, "stray > close ~ <a~b>", "stray > close ~ ^a^b^"},
      {0, "<< a~b >", "<^ a^b ^"},
      {0, "<a> ~ <b>", "^a^ ~ ^b^"},
      {2, "\xC3\xA9{\xC3\xA9|b}|", "\xC3\xA9^\xC3\xA9^b^|"},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.text, MarkerStyle(c.style)), c.shown) << c.text;
  }
}

TEST(GroupMarkerOffsets, UnsetMarkersFormNoGroup) {
  // The explicit length keeps the zero byte and the b in the string; without it the text would end
  // after a.
  EXPECT_TRUE(GroupMarkerOffsets(std::string("a\0b", 3), TMarkerSet{}).empty());
}

}  // namespace
}  // namespace spin
