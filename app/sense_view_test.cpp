/*
 * Checks the grouped synonym view against one hand-made set of candidates: its exact text in both
 * layouts, the character ranges of headings and items, and the way back from a position to an
 * item. Runs() builds that input afresh for each test that uses it, and the expected positions are
 * counted in the joined layout.
 */
#include "app/sense_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using thesaurus::Candidate;
using thesaurus::Relation;
using thesaurus::Sense;
using thesaurus::WordCandidates;

// "runs": a noun sense that cannot fit, two verb senses; the candidates as
// the candidate layer gives them, best first.
WordCandidates Runs() {
  WordCandidates found;
  found.headword = "run";
  // In the first verb sense the leading antonym "walk" must be passed over, "(coll.)" cut off and
  // "scurry" left out as the fourth term that counts, which gives "sprint, dash, race".
  found.senses = {
      Sense{thesaurus::kNoun, {{"sprint", Relation::kSynonym}, {"dash", Relation::kSynonym}}},
      Sense{thesaurus::kVerb,
            {{"walk", Relation::kAntonym},
             {"sprint", Relation::kSynonym},
             {"dash (coll.)", Relation::kSynonym},
             {"race", Relation::kSynonym},
             {"scurry", Relation::kSynonym},
             {"move", Relation::kBroader}}},
      Sense{thesaurus::kVerb, {{"operate", Relation::kSynonym}, {"function", Relation::kSynonym}}},
  };
  found.senseFits = {false, true, true};
  auto candidate = [](const char* text, int sense, Relation relation, bool inflected) {
    Candidate c;
    c.text = text;
    c.sense = sense;
    c.relation = relation;
    c.inflected = inflected;
    return c;
  };
  // The candidate of sense 2 stands amid those of sense 1, so the view has to regroup them; sense
  // 1 still comes first because its best candidate does.
  found.candidates = {
      candidate("sprints", 1, Relation::kSynonym, true),
      candidate("dashes", 1, Relation::kSynonym, true),
      candidate("operates", 2, Relation::kSynonym, true),
      candidate("scurry", 1, Relation::kSynonym, false),
      candidate("moves", 1, Relation::kBroader, true),
      candidate("sprint", 0, Relation::kSynonym, true),  // of the sense that cannot fit
  };
  return found;
}

TEST(SenseView, SensesHeadedByPartOfSpeechAndFirstTerms) {
  const SenseView view = FormatSenseView(Runs(), false);
  EXPECT_EQ(view.text,
            "verb: sprint, dash, race\r\n"
            "sprints , dashes , scurry (base form) , moves (broader)\r\n"
            "verb: operate, function\r\n"
            "operates");
  ASSERT_EQ(view.headings.size(), 2u);
  EXPECT_EQ(view.headings[0], (SenseViewItem{0, 24, "verb: sprint, dash, race"}));
  // The first heading ends at 24 and its line break at 26; the alternatives run to 81, and the
  // next break puts this heading at 83.
  EXPECT_EQ(view.headings[1], (SenseViewItem{83, 106, "verb: operate, function"}));
  // Each item covers what it shows, marks included, and adds its text alone.
  ASSERT_EQ(view.items.size(), 5u);
  EXPECT_EQ(view.items[0], (SenseViewItem{26, 33, "sprints"}));
  // The range takes in the mark: "scurry" has 6 characters and " (base form)" 12, so it ends at 45
  // + 18 = 63.
  EXPECT_EQ(view.items[2], (SenseViewItem{45, 63, "scurry"}));
  EXPECT_EQ(view.items[3], (SenseViewItem{66, 81, "moves"}));
  EXPECT_EQ(view.items[4].text, "operates");
  // The text is plain ASCII, so character positions serve as byte offsets; without a length,
  // substr also shows that nothing follows the last item.
  EXPECT_EQ(view.text.substr(static_cast<std::size_t>(view.items[4].start)), "operates");
}

TEST(SenseView, AsAListOneAlternativeALine) {
  const SenseView view = FormatSenseView(Runs(), true);
  EXPECT_EQ(view.text,
            "verb: sprint, dash, race\r\n"
            "sprints\r\ndashes\r\nscurry (base form)\r\nmoves (broader)\r\n"
            "verb: operate, function\r\n"
            "operates");
  ASSERT_EQ(view.headings.size(), 2u);
  EXPECT_EQ(view.text.substr(static_cast<std::size_t>(view.headings[1].start), 23),
            "verb: operate, function");
}

TEST(SenseView, ClicksFindTheItemUnderThem) {
  const SenseView view = FormatSenseView(Runs(), false);
  // Position 35 lies past the end of "sprints" at 33 and before "dashes" at 36; 200 is beyond the
  // whole text.
  const struct {
    int position;
    const char* text;  // nullptr: nothing
  } cases[] = {
      {3, nullptr},     // the heading
      {26, "sprints"},  // its first character
      {33, "sprints"},  // just after it
      {35, nullptr},    // on " , "
      {60, "scurry"},   // on its mark
      {70, "moves"},   {200, nullptr},
  };
  for (const auto& c : cases) {
    const SenseViewItem* item = SenseItemAt(view.items, c.position);
    if (c.text) {
      ASSERT_NE(item, nullptr) << c.position;
      EXPECT_EQ(item->text, c.text) << c.position;
    } else {
      EXPECT_EQ(item, nullptr) << c.position;
    }
  }
}

TEST(SenseView, HeadingsWithoutPartOfSpeechOrTerms) {
  // Part of speech 0 yields no name, so the terms stand alone without a colon.
  EXPECT_EQ(SenseHeading(Sense{0, {{"Bude (ugs.)", Relation::kSynonym}}}), "Bude");
  EXPECT_EQ(SenseHeading(Sense{thesaurus::kAdjective, {}}), "adj");
  EXPECT_TRUE(FormatSenseView(WordCandidates{}, false).text.empty());
}

}  // namespace
}  // namespace app
