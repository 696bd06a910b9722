/*
 * Checks on a headless MemoryEditor that ApplyMarkerStyle rewrites the group markers of a text
 * from the current style to the asked one. The current style is shared state behind
 * spin::CurrentMarkers(), and the switch reads it as the style the text is written in, so the
 * tests set it before the call and the fixture resets it around each test. Further tests cover the
 * way back, kept formats, the state seen by event handlers and an unknown style.
 */
#include "app/marker_style.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/memory_editor.h"
#include "spin/marker_set.h"

namespace app {
namespace {

class MarkerStyleTest : public ::testing::Test {
 protected:
  // A style left behind by one test would decide how the next test's text is read.
  void SetUp() override { spin::CurrentMarkers() = spin::TMarkerSet{}; }
  void TearDown() override { spin::CurrentMarkers() = spin::TMarkerSet{}; }

  MemoryEditor article_;
  bool busy_ = false;
};

TEST_F(MarkerStyleTest, TheFirstStyleRewritesNothing) {
  // The length of 13 carries the NUL in the middle along; from the literal alone the string would
  // end after 6 characters.
  article_.SetText(std::string("<a~b> \0 [c|d]", 13));
  ApplyMarkerStyle(0, article_, busy_, false);
  EXPECT_EQ(article_.Text(), std::string("<a~b> \0 [c|d]", 13));
  EXPECT_EQ(spin::CurrentMarkers(), spin::MarkerStyle(0));
}

TEST_F(MarkerStyleTest, RewritesOnlyTheMarkersOfGroups) {
  // Characters outside a closed group must stay: the `<` in "1<2", the hyphen of "well-known", a
  // lone `|` on the next line, an unmatched `]`.
  struct Case {
    int from, to;
    std::string before, after;
  } cases[] = {
      {0, 2, "<a~b> 1<2", "{a|b} 1<2"},
      {1, 0, "<co-op-x> well-known", "<co~op~x> well-known"},
      {3, 4, "[a|[b|c]]\r\n|", "[a-[b-c]]\r\n|"},
      {4, 1, "[a-b] x]", "<a-b> x]"},
      {0, 1, "A well-known co-op <fast~quick>.", "A well-known co-op <fast-quick>."},
      {2, 2, "{a|b}", "{a|b}"},
      {0, 3, "", ""},
  };
  for (const Case& c : cases) {
    spin::CurrentMarkers() = spin::MarkerStyle(c.from);
    article_.SetText(c.before);
    ApplyMarkerStyle(c.to, article_, busy_, false);
    EXPECT_EQ(article_.Text(), c.after) << c.from << " -> " << c.to;
    EXPECT_EQ(spin::CurrentMarkers(), spin::MarkerStyle(c.to));
  }
}

// There and back gives the text back exactly, also where the new style's
// characters already stood in the text (a hyphen inside a group, brackets
// that become a group under the new style).
TEST_F(MarkerStyleTest, TheOppositeSwitchGivesTheTextBack) {
  // In the second row "<co-op~x>" becomes "<co-op-x>", which read by its groups alone would come
  // back as "<co~op~x>".
  struct Case {
    int from, to;
    std::string text;
  } cases[] = {
      {0, 1, "A well-known co-op <fast~quick>."},
      {0, 1, "<co-op~x> <a~<b~c>>"},
      {0, 3, "a [note] | b <x~y> \xC3\xA9|"},
      {2, 4, "{a|b} [c-d] - |"},
      {1, 0, "<a-b~c> ~ >"},
  };
  for (const Case& c : cases) {
    spin::CurrentMarkers() = spin::MarkerStyle(c.from);
    article_.SetText(c.text);
    ApplyMarkerStyle(c.to, article_, busy_, false);
    // Guards the check below, which would also pass if neither switch did anything.
    EXPECT_NE(article_.Text(), c.text) << c.text;
    ApplyMarkerStyle(c.from, article_, busy_, false);
    EXPECT_EQ(article_.Text(), c.text) << c.from << " -> " << c.to;
  }
}

// Once the article changed after a switch, the way back reads its groups afresh.
TEST_F(MarkerStyleTest, AfterAnEditTheWayBackFollowsTheGroups) {
  spin::CurrentMarkers() = spin::MarkerStyle(0);
  article_.SetText("[n] <a~b>");
  ApplyMarkerStyle(3, article_, busy_, false);
  ASSERT_EQ(article_.Text(), "[n] [a|b]");
  // The text becomes "x[n] [a|b]", and under style 3 "[n]" is a group like the other, so it turns
  // into "<n>" although it began as plain text.
  article_.SetSelStart(0);
  article_.SetSelText("x");
  ApplyMarkerStyle(0, article_, busy_, false);
  EXPECT_EQ(article_.Text(), "x<n> <a~b>");
}

TEST_F(MarkerStyleTest, KeepsTheFormatOfEveryReplacedCharacter) {
  spin::CurrentMarkers() = spin::MarkerStyle(0);
  article_.SetText("x <a~b>");
  // Red covers the whole group at 2 to 6 and bold only the separator at 4, so a format shifted by
  // one place would show.
  article_.Select(2, 5);
  article_.SetSelColor(Rgb(255, 0, 0));
  article_.Select(4, 1);
  article_.SetSelBold(true);
  ApplyMarkerStyle(2, article_, busy_, false);
  ASSERT_EQ(article_.Text(), "x {a|b}");
  for (std::size_t p = 0; p < 7; ++p) {
    const CharFormat& format = article_.Document().FormatAt(p);
    EXPECT_EQ(format.color, p >= 2 ? Rgb(255, 0, 0) : kBlack) << p;
    EXPECT_EQ(format.bold, p == 4) << p;
  }
}

TEST_F(MarkerStyleTest, EditorEventsSeeTheBusyFlagAndSuspendedRedrawing) {
  spin::CurrentMarkers() = spin::MarkerStyle(0);
  article_.SetText("<a~b>");
  std::vector<bool> busyDuringEvents;
  article_.OnSelectionChange = [&] {
    busyDuringEvents.push_back(busy_ && article_.RedrawSuspended());
  };
  ApplyMarkerStyle(3, article_, busy_, true);
  EXPECT_EQ(article_.Text(), "[a|b]");
  // An empty log would equal the empty vector below and prove nothing.
  EXPECT_FALSE(busyDuringEvents.empty());
  EXPECT_EQ(busyDuringEvents, std::vector<bool>(busyDuringEvents.size(), true));
  EXPECT_FALSE(busy_);
  EXPECT_FALSE(article_.RedrawSuspended());
  EXPECT_TRUE(article_.Focused());
}

TEST_F(MarkerStyleTest, AnUnknownStyleChangesNothing) {
  spin::CurrentMarkers() = spin::MarkerStyle(0);
  article_.SetText("<a~b>");
  // The last argument asks for the focus, so an unfocused editor afterwards shows that the throw
  // came before that step.
  EXPECT_THROW(ApplyMarkerStyle(5, article_, busy_, true), std::out_of_range);
  EXPECT_EQ(article_.Text(), "<a~b>");
  EXPECT_EQ(spin::CurrentMarkers(), spin::MarkerStyle(0));
  EXPECT_FALSE(busy_);
  EXPECT_FALSE(article_.RedrawSuspended());
  EXPECT_FALSE(article_.Focused());
}

}  // namespace
}  // namespace app
