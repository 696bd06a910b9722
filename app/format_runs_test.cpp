#include "app/format_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace app {
namespace {

// Formats written as letters, one a character: "aabbb" is two runs.
FormatRuns Make(const std::string& letters) {
  FormatRuns runs;
  for (const char c : letters) runs.Replace(runs.Size(), 0, 1, static_cast<std::uint32_t>(c));
  return runs;
}

// The runs written back as letters, with "|" between runs, so a missed merge
// ("aa|a") or a wrong cut shows in the message.
std::string Letters(const FormatRuns& runs) {
  std::string out;
  for (const FormatRuns::Run& run : runs.Runs(0, runs.Size())) {
    if (!out.empty()) out += '|';
    out.append(run.length, static_cast<char>(run.id));
  }
  return out;
}

// Every character's format read one by one.
std::string EachAt(const FormatRuns& runs) {
  std::string out;
  for (std::size_t i = 0; i < runs.Size(); ++i) out += static_cast<char>(runs.At(i));
  return out;
}

// Edits inside a run, across runs and at their edges, with the merges of
// equal neighbours they cause; each edit is made after the gap was left at
// either end of the text, so both sides of the gap are exercised.
TEST(FormatRuns, EditsInsideAcrossAndAtTheEdgesOfRuns) {
  struct Case {
    const char* before;
    std::size_t pos;
    std::size_t removed;
    const char* inserted;  // one letter a character, put in as runs of equal letters
    const char* after;     // runs as Letters writes them
  };
  const Case cases[] = {
      {"aaaa", 2, 0, "b", "aa|b|aa"},         // into the middle of a run
      {"aaaa", 2, 0, "a", "aaaaa"},           // the same format: no new run
      {"aabb", 2, 0, "a", "aaa|bb"},          // at an edge: joins the run before
      {"aabb", 2, 0, "b", "aa|bbb"},          // ... or the run after
      {"aabb", 0, 0, "b", "b|aa|bb"},         // at the start
      {"aabb", 4, 0, "b", "aa|bbb"},          // at the end
      {"aabb", 4, 0, "c", "aa|bb|c"},         //
      {"aaaa", 1, 2, "", "aa"},               // out of the middle of a run
      {"aabbaa", 2, 2, "", "aaaa"},           // a whole run out: its neighbours merge
      {"aabbcc", 1, 4, "", "a|c"},            // across runs
      {"aabbcc", 1, 4, "b", "a|b|c"},         //
      {"aabbcc", 1, 4, "a", "aa|c"},          // the new text joins the run before
      {"aabbcc", 1, 4, "c", "a|cc"},          // ... or the run after
      {"aabbaa", 1, 4, "a", "aaa"},           // ... or both
      {"abcabc", 0, 6, "", ""},               // everything
      {"abcabc", 0, 6, "dd", "dd"},           //
      {"ab", 1, 1, "bca", "a|b|c|a"},         // several runs put in
      {"aabb", 2, 0, "abab", "aaa|b|a|bbb"},  // their ends merge with both sides
      {"abcd", 1, 2, "", "a|d"},              // whole runs at both edges of the removal
      {"aaabbb", 3, 0, "", "aaa|bbb"},        // nothing at all
      {"aaabbb", 2, 2, "ab", "aaa|bbb"},      // an edit that puts back what was there
  };
  for (const Case& c : cases) {
    for (const bool gapAtEnd : {false, true}) {
      FormatRuns runs = Make(c.before);
      // Leave the gap at the start or at the end of the text.
      runs.Replace(gapAtEnd ? runs.Size() : 0, 0, 0, 0);
      std::vector<FormatRuns::Piece> pieces;
      for (const char* p = c.inserted; *p; ++p)
        pieces.push_back({1, static_cast<std::uint32_t>(*p)});
      runs.Replace(c.pos, c.removed, pieces);
      const std::string expected = c.after;
      SCOPED_TRACE(std::string(c.before) + " at " + std::to_string(c.pos) + " -" +
                   std::to_string(c.removed) + " +" + c.inserted);
      EXPECT_EQ(Letters(runs), expected);
      std::string plain = expected;
      std::erase(plain, '|');
      EXPECT_EQ(EachAt(runs), plain);
      EXPECT_EQ(runs.Size(), plain.size());
    }
  }
}

// A range of runs reads cut to the range, from anywhere in the text.
TEST(FormatRuns, RunsOfARangeAreCutToIt) {
  FormatRuns runs = Make("aaabbbbcc");
  runs.Replace(5, 0, 0, 0);  // the gap inside the second run
  const std::vector<FormatRuns::Run> middle = runs.Runs(1, 8);
  ASSERT_EQ(middle.size(), 3u);
  EXPECT_EQ(middle[0].start, 1u);
  EXPECT_EQ(middle[0].length, 2u);
  EXPECT_EQ(middle[1].start, 3u);
  EXPECT_EQ(middle[1].length, 4u);
  EXPECT_EQ(middle[2].start, 7u);
  EXPECT_EQ(middle[2].length, 1u);
  EXPECT_EQ(middle[2].id, static_cast<std::uint32_t>('c'));
  const std::vector<FormatRuns::Run> inside = runs.Runs(4, 6);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].start, 4u);
  EXPECT_EQ(inside[0].length, 2u);
  EXPECT_TRUE(runs.Runs(9, 9).empty());
}

// Random edits of every size at wandering places keep the runs equal to one
// format a character: the same formats, maximal runs, none empty.
TEST(FormatRuns, RandomEditsMatchOneFormatACharacter) {
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  FormatRuns runs;
  std::vector<std::uint32_t> reference;
  std::size_t place = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::size_t size = reference.size();
    if (pick(6) == 0 || place > size) place = pick(size + 1);
    const std::size_t removed = std::min(pick(3) == 0 ? pick(30) : pick(2), size - place);
    std::vector<FormatRuns::Piece> pieces;
    std::vector<std::uint32_t> added;
    for (std::size_t n = pick(4); n > 0; --n) {
      const FormatRuns::Piece piece{pick(5), static_cast<std::uint32_t>(pick(3))};
      pieces.push_back(piece);
      added.insert(added.end(), piece.length, piece.id);
    }
    runs.Replace(place, removed, pieces);
    const auto at = reference.begin() + static_cast<std::ptrdiff_t>(place);
    reference.insert(reference.erase(at, at + static_cast<std::ptrdiff_t>(removed)), added.begin(),
                     added.end());
    place += added.size();
    ASSERT_EQ(runs.Size(), reference.size()) << "round " << round;
    if (round % 10 != 0) continue;
    std::size_t next = 0;
    std::uint32_t previous = UINT32_MAX;
    for (const FormatRuns::Run& run : runs.Runs(0, runs.Size())) {
      ASSERT_EQ(run.start, next) << "round " << round;
      ASSERT_GT(run.length, 0u) << "round " << round;
      ASSERT_NE(run.id, previous) << "round " << round;
      for (std::size_t i = run.start; i < run.start + run.length; ++i) {
        ASSERT_EQ(reference[i], run.id) << "round " << round << " at " << i;
        ASSERT_EQ(runs.At(i), run.id) << "round " << round << " at " << i;
      }
      previous = run.id;
      next += run.length;
    }
    ASSERT_EQ(next, reference.size()) << "round " << round;
    if (reference.size() > 3000) {
      runs.Clear();
      reference.clear();
    }
  }
}

}  // namespace
}  // namespace app
