#include "spin/article_stats.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "spin/markup.h"
#include "spin/string_manager.h"

namespace spin {
namespace {

TEST(ArticleStats, CountsGroupsNestingAndCopies) {
  struct Case {
    std::string article;
    std::int64_t groups, nested;
    std::int32_t deepest;
    std::string copies;
  } cases[] = {
      {"", 0, 0, 0, "1"},
      {"no groups at all", 0, 0, 0, "1"},
      {"I like <cats~dogs>.", 1, 0, 1, "2"},
      {"<a~b~c> and <d~e>", 2, 0, 1, "6"},
      // Nesting: an option's count is the product of its groups'.
      {"<a~<b~c>>", 2, 1, 2, "3"},
      {"<x<a~b>y<c~d>z>", 3, 2, 2, "4"},
      {"<<a~b>~<c~d~e>>", 3, 2, 2, "5"},
      {"<a~<b~<c~<d~e>>>>", 4, 3, 4, "5"},
      {"<a~b>\r\n<c~<d~e>~f>", 3, 1, 2, "8"},
      // Repeated options count once each, as the rewriter draws them.
      {"<a~a~a>", 1, 0, 1, "3"},
      {"<same~same> <same~same>", 2, 0, 1, "4"},
      // One-option groups.
      {"<a>", 1, 0, 1, "1"},
      {"<a> <b> <c~d>", 3, 0, 1, "2"},
      // Empty options are no options; a group without options gives nothing, once.
      {"<~b>", 1, 0, 1, "1"},
      {"<a~~b~>", 1, 0, 1, "2"},
      {"<>", 1, 0, 1, "1"},
      {"<~> <a~b>", 2, 0, 1, "2"},
      {"<a~<>>", 2, 1, 2, "1"},
      {"<a~<~>~b>", 2, 1, 2, "2"},
      {"<a~<~>b>", 2, 1, 2, "2"},
      {"< <a~b> >", 2, 1, 2, "2"},
      // Unpaired markers are plain text.
      {"a <b~c", 0, 0, 0, "1"},
      {"a>b<c", 0, 0, 0, "1"},
      {"< <a> <b~c>", 2, 0, 1, "2"},
      {"x< <a~b> y>", 2, 1, 2, "2"},
      {"a~b <c~d> ~", 1, 0, 1, "2"},
  };
  ArticleStats stats;
  for (const Case& c : cases) {
    stats.Measure(c.article, MarkerStyle(0));
    EXPECT_EQ(stats.Groups(), c.groups) << c.article;
    EXPECT_EQ(stats.Nested(), c.nested) << c.article;
    EXPECT_EQ(stats.Deepest(), c.deepest) << c.article;
    EXPECT_EQ(stats.Copies().ToString(), c.copies) << c.article;
  }
}

TEST(ArticleStats, ReadsOnlyTheMarkersOfTheStyle) {
  struct Case {
    int style;
    std::string article;
    std::string copies;
  } cases[] = {
      {0, "<a~b> {c|d} [e-f]", "2"},   {1, "<a-b-c> <d~e>", "3"},
      {2, "{a|b|c} <d~e> [f|g]", "3"}, {3, "[a|b] {c|d} [e|f|g]", "6"},
      {4, "[a-b] [x|y] <c~d>", "2"},   {4, "[well-known-phrase]", "3"},
  };
  ArticleStats stats;
  for (const Case& c : cases) {
    stats.Measure(c.article, MarkerStyle(c.style));
    EXPECT_EQ(stats.Copies().ToString(), c.copies) << c.style << " " << c.article;
  }
  stats.Measure(std::string("\0a\0", 3), TMarkerSet{});
  EXPECT_EQ(stats.Groups(), 0);
}

// The paper method, to check large counts against something independent.
std::string DecimalTimes(const std::string& digits, std::uint32_t factor) {
  std::string out;
  std::uint64_t carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const std::uint64_t t = std::uint64_t(digits[i] - '0') * factor + carry;
    out.insert(out.begin(), static_cast<char>('0' + t % 10));
    carry = t / 10;
  }
  for (; carry != 0; carry /= 10) out.insert(out.begin(), static_cast<char>('0' + carry % 10));
  return out;
}

TEST(ArticleStats, CountsTwoThousandGroupsExactly) {
  // Side by side: groups of 1 to 4 options, every fifth holding a nested
  // group of two in its first option (one more copy than options).
  std::string article;
  std::string expected = "1";
  for (int i = 0; i < 2000; ++i) {
    const int options = 1 + i % 4;
    const bool nests = i % 5 == 0;
    article += "word <";
    for (int o = 0; o < options; ++o) {
      if (o > 0) article += '~';
      article += (o == 0 && nests) ? "x <p~q> y" : "opt";
    }
    article += "> ";
    expected = DecimalTimes(expected, static_cast<std::uint32_t>(options + nests));
  }
  ArticleStats stats;
  stats.Measure(article, MarkerStyle(0));
  EXPECT_EQ(stats.Groups(), 2000 + 400);
  EXPECT_EQ(stats.Nested(), 400);
  EXPECT_EQ(stats.Deepest(), 2);
  EXPECT_GT(expected.size(), 400u);
  EXPECT_EQ(stats.Copies().ToString(), expected);

  // One inside the other: each level adds one copy to the level inside it.
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<a~";
  deep += "<b~c>";
  deep += std::string(2000, '>');
  stats.Measure(deep, MarkerStyle(0));
  EXPECT_EQ(stats.Groups(), 2001);
  EXPECT_EQ(stats.Nested(), 2000);
  EXPECT_EQ(stats.Deepest(), 2001);
  EXPECT_EQ(stats.Copies().ToString(), "2002");
}

TEST(ArticleStats, FindsTheGroupAroundAPlaceWithItsFigures) {
  // Opens at 0, 3, 12 and 16 (never closed).
  const std::string text = "<a~<b~c>> d <e> <f";
  ArticleStats stats;
  stats.Measure(text, MarkerStyle(0));
  struct Case {
    std::size_t offset;
    std::int32_t group;  // index of its Open; -1 for none
    std::int32_t options, depth;
    std::string copies;
  } cases[] = {
      {0, 0, 2, 1, "3"},  {1, 0, 2, 1, "3"},  {3, 1, 2, 2, "2"},  {7, 1, 2, 2, "2"},
      {8, 0, 2, 1, "3"},  {9, -1, 0, 0, ""},  {12, 2, 1, 1, "1"}, {14, 2, 1, 1, "1"},
      {16, -1, 0, 0, ""}, {17, -1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(stats.GroupAt(c.offset), c.group) << c.offset;
    if (c.group < 0) continue;
    const ArticleStats::Group& info = stats.GroupInfo(c.group);
    EXPECT_EQ(info.options, c.options) << c.offset;
    EXPECT_EQ(info.depth, c.depth) << c.offset;
    EXPECT_EQ(info.copies.ToString(), c.copies) << c.offset;
  }
}

// Every copy the plain rewriting procedure can make, found by running it once
// for every sequence of draws (the draws of a run are counted like an odometer).
std::set<std::string> AllCopies(const std::string& article, const TMarkerSet& markers,
                                std::size_t maxRuns) {
  const TStringManager& sm = StringManager();
  std::vector<std::size_t> path, arity;
  std::set<std::string> copies;
  for (std::size_t run = 0; run < maxRuns; ++run) {
    std::size_t draw = 0;
    auto choose = [&](const std::string& group) {
      const std::vector<std::string> options = GroupOptions(group, markers);
      if (options.empty()) return std::string();
      if (draw == path.size()) {
        path.push_back(0);
        arity.push_back(options.size());
      }
      return options[path[draw++]];
    };
    std::string t = article;
    auto replace = [&](const std::string& g) {
      const std::string o = choose(g);
      TextPos p = sm.PosFrom(g, t, 1);
      sm.ReplaceEx(g, o, t, p, roFirstOnly, WordDelims);
    };
    std::vector<std::string> groups = CollectGroups(t, markers);
    for (;;) {
      int resolved = 0;
      for (const std::string& entry : groups) {
        if (entry[0] != kNestedMark) continue;
        replace(entry.substr(1));
        ++resolved;
      }
      groups = CollectGroups(t, markers);
      if (groups.empty() || resolved == 0) break;
    }
    while (!groups.empty()) {
      for (const std::string& g : groups) replace(g);
      groups = CollectGroups(t, markers);
    }
    copies.insert(t);
    while (!path.empty() && path.back() + 1 == arity.back()) {
      path.pop_back();
      arity.pop_back();
    }
    if (path.empty()) return copies;
    ++path.back();
  }
  return {};  // too many to try
}

// With every plain character of an article different, different choice paths
// give different copies, so the count must equal the number of copies the
// plain procedure can make. Articles are random, stray markers included.
TEST(ArticleStats, CountEqualsTheCopiesOfThePlainProcedure) {
  std::mt19937 gen(20261215);
  ArticleStats stats;
  int compared = 0;
  for (int style = 0; style < kMarkerStyleCount; ++style) {
    const TMarkerSet m = MarkerStyle(style);
    for (int i = 0; i < 600; ++i) {
      std::string article;
      char fresh = 'a';
      std::uniform_int_distribution<int> length(0, 24), pick(0, 99);
      for (int n = length(gen); n > 0; --n) {
        const int k = pick(gen);
        if (k < 25) {
          article += m.Open;
        } else if (k < 45) {
          article += m.Close;
        } else if (k < 65) {
          article += m.Separator;
        } else {
          article += fresh++;
        }
      }
      const std::set<std::string> copies = AllCopies(article, m, 20000);
      if (copies.empty()) continue;
      stats.Measure(article, m);
      ASSERT_EQ(stats.Copies().ToString(), std::to_string(copies.size()))
          << "style " << style << " article " << article;
      ++compared;
    }
  }
  EXPECT_GT(compared, 2500);  // nearly all articles were small enough to try
}

}  // namespace
}  // namespace spin
