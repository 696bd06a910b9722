/*
 * Checks the colouring first with a hand-written span, then with the spans recorded by real
 * rewrites over many seeds. Both tests split the text by colour, so missing and excess blue show
 * up alike.
 */
#include "app/mark_choices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/memory_editor.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "spin/rewrite.h"

namespace app {
namespace {

// The characters of `editor` whose colour is (or is not) `color`.
std::string CharactersColoured(const MemoryEditor& editor, Color color, bool wanted) {
  std::string chars;
  const std::string text = editor.Text();
  for (std::size_t p = 0; p < text.size(); ++p) {
    // Comparing with wanted lets one loop collect either side. Byte indexes serve as positions
    // because these texts are ASCII.
    if ((editor.Document().FormatAt(p).color == color) == wanted) chars += text[p];
  }
  return chars;
}

TEST(MarkChoices, ColoursEachRecordedSpanBlue) {
  MemoryEditor result;
  result.SetText("I like cats.");
  MarkChoices(result, {{8, 4}});
  EXPECT_EQ(CharactersColoured(result, kChoiceColor, true), "cats");
  EXPECT_EQ(CharactersColoured(result, kBlack, true), "I like .");
}

// Through a real rewrite, with line breaks before the groups: exactly the
// chosen text is blue.
TEST(MarkChoices, TheBlueTextIsTheChosenText) {
  // RewriteArticle takes no markers, so the current set must be chosen beforehand.
  spin::CurrentMarkers() = spin::MarkerStyle(0);
  const std::string article = "Hi\r\n<Hello~Hi>,\r\n<world~all <x~y>>!";
  // The choices of both groups run together here: 2 from the first times 3 from the second makes
  // 6.
  const std::set<std::string> chosen = {"Helloworld", "Helloall x", "Helloall y",
                                        "Hiworld",    "Hiall x",    "Hiall y"};
  std::set<std::string> seen;
  for (std::uint64_t seed = 0; seed < 80; ++seed) {
    spin::SeedRandom(seed);
    // Old records are dropped so that only this copy's spans are painted.
    spin::ChoiceSpans().clear();
    MemoryEditor result;
    result.SetText(spin::RewriteArticle(article));
    MarkChoices(result);
    const std::string blue = CharactersColoured(result, kChoiceColor, true);
    EXPECT_TRUE(chosen.count(blue)) << blue;
    EXPECT_EQ(CharactersColoured(result, kChoiceColor, false), "Hi\r\n,\r\n!");
    seen.insert(blue);
  }
  // Each possible copy must have turned up, so the loop can't pass on a single repeated choice.
  EXPECT_EQ(seen, chosen);
}

}  // namespace
}  // namespace app
