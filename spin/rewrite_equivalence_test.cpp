// RewriteArticle resolves groups through a tree of the article's markers. This
// test holds it to the plain procedure it replaces, written out step by step
// below with the string toolkit: for the same draws it must give the same copy,
// the same records and use up the same number of draws, on many random articles
// full of the awkward cases (identical groups, stray markers, empty options,
// deep and wide nesting, line breaks).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "spin/markup.h"
#include "spin/random.h"
#include "spin/rewrite.h"
#include "spin/string_manager.h"
#include "spin/utf8.h"

namespace spin {
namespace {

std::string ReferenceRewrite(std::string_view text, const TMarkerSet& markers,
                             std::vector<ChoiceSpan>& spans) {
  const TStringManager& sm = StringManager();
  std::string t(text);
  std::vector<std::string> groups = CollectGroups(t, markers);
  for (;;) {
    int resolved = 0;
    for (const std::string& entry : groups) {
      if (entry.empty() || entry[0] != kNestedMark) continue;
      const std::string g = sm.TextAfter("@", entry, 1);
      const std::string o(ChooseOptionIn(g, markers));
      TextPos p = sm.PosFrom(g, t, 1);
      sm.ReplaceEx(g, o, t, p, roFirstOnly, WordDelims);
      ++resolved;
    }
    groups = CollectGroups(t, markers);
    if (groups.empty() || resolved == 0) break;
  }
  while (!groups.empty()) {
    for (const std::string& g : groups) {
      const std::string o(ChooseOptionIn(g, markers));
      TextPos p = sm.PosFrom(g, t, 1);
      const TextPos at = p;
      sm.ReplaceEx(g, o, t, p, roFirstOnly, WordDelims);
      // Records count characters.
      const auto before = static_cast<TextPos>(CharCount(std::string_view(t).substr(0, at - 1)));
      spans.push_back(ChoiceSpan{before + 1, static_cast<TextPos>(CharCount(o))});
    }
    groups = CollectGroups(t, markers);
  }
  return t;
}

// Random articles over a small alphabet, so that identical groups, stray
// markers and adjacent separators are common.
std::string RandomArticle(std::mt19937& gen, const TMarkerSet& m) {
  const std::string words[] = {"a", "\u0436", "ab", " ", "x \U0001F600", "\r\n", "A", ""};
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> pick(0, 99);
  std::string s;
  for (int n = length(gen); n > 0; --n) {
    const int k = pick(gen);
    if (k < 22) {
      s += m.Open;
    } else if (k < 44) {
      s += m.Close;
    } else if (k < 60) {
      s += m.Separator;
    } else {
      s += words[static_cast<std::size_t>(k % 8)];
    }
  }
  return s;
}

// Well-formed articles with nested groups that often repeat the same text.
std::string RandomNestedGroup(std::mt19937& gen, const TMarkerSet& m, int depth) {
  std::uniform_int_distribution<int> pick(0, 9);
  std::string s(1, m.Open);
  const int options = 1 + pick(gen) % 3;
  for (int i = 0; i < options; ++i) {
    if (i > 0) s += m.Separator;
    s += pick(gen) < 5 ? "a" : "b c";
    if (depth < 4 && pick(gen) < 4) s += RandomNestedGroup(gen, m, depth + 1);
    if (depth < 4 && pick(gen) < 2) s += RandomNestedGroup(gen, m, depth + 1);
  }
  return s + m.Close;
}

std::string RandomStructuredArticle(std::mt19937& gen, const TMarkerSet& m) {
  std::uniform_int_distribution<int> pick(0, 9);
  std::string s;
  for (int n = 1 + pick(gen); n > 0; --n) {
    s += pick(gen) < 3 ? "word " : "a ";
    s += RandomNestedGroup(gen, m, pick(gen) < 5 ? 0 : 3);
    if (pick(gen) == 0) s += m.Open;  // a stray marker now and then
    if (pick(gen) == 0) s += m.Close;
  }
  return s;
}

// A few wide groups: many inner groups side by side, often with equal texts,
// sometimes behind a stray Open.
std::string RandomWideArticle(std::mt19937& gen, const TMarkerSet& m) {
  std::uniform_int_distribution<int> pick(0, 9);
  std::string s;
  for (int n = 1 + pick(gen) % 3; n > 0; --n) {
    if (pick(gen) == 0) s += m.Open;
    s += "x ";
    s += m.Open;
    for (int width = 2 + pick(gen) * 3; width > 0; --width) {
      s += pick(gen) < 7 ? "a" : "b";
      if (pick(gen) < 7) s += RandomNestedGroup(gen, m, 3 + (pick(gen) < 3));
      if (pick(gen) < 2) s += m.Separator;
    }
    s += m.Close;
  }
  return s;
}

void ExpectSameAsReference(const std::string& article, const TMarkerSet& markers,
                           std::uint64_t seed) {
  std::vector<ChoiceSpan> expectedSpans{{99, 1}};  // records are appended, not replaced
  std::vector<ChoiceSpan> actualSpans{{99, 1}};
  SeedRandom(seed);
  const std::string expected = ReferenceRewrite(article, markers, expectedSpans);
  const std::uint32_t expectedNextDraw = RandomIndex(1u << 30);
  SeedRandom(seed);
  const std::string actual = RewriteArticle(article, markers, actualSpans);
  const std::uint32_t actualNextDraw = RandomIndex(1u << 30);
  ASSERT_EQ(actual, expected) << "article: " << article << " seed " << seed;
  ASSERT_EQ(actualSpans, expectedSpans) << "article: " << article << " seed " << seed;
  ASSERT_EQ(actualNextDraw, expectedNextDraw)
      << "different number of draws; article: " << article << " seed " << seed;
}

TEST(RewriteEquivalence, AwkwardCasesGiveTheSameCopiesAsThePlainProcedure) {
  const TMarkerSet style0 = MarkerStyle(0);
  const std::string cases[] = {
      "<a~b> <<a~b>>",  // a nested group whose text also stands earlier
      "<x<a>y><xay>",   // resolving forms a group identical to a later one
      "<a~<b~c>>",
      "<x<a~b>y<c~d>z>",
      "x< <a~b> y>",
      "< <a> <b>",
      "a>b<c",
      "<<a>><a><<a>>",
      "<~>",
      "<>",
      "<<>~<~>>",
      "<a\r\n<b~c>\r\n>",
      "<q<a>r<a>s><qar<a>s>",
      "<<<a>>>",
      "<<a><a><a>>",
      "<a><<a>>",
      "\u041F\u0440\u0438 <\u0436~\U0001F600> <a~<\u00E9\u0301~\u4E2D>> \u0644",
  };
  for (const std::string& article : cases) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) ExpectSameAsReference(article, style0, seed);
  }
}

TEST(RewriteEquivalence, RandomArticlesGiveTheSameCopiesAsThePlainProcedure) {
  std::mt19937 gen(20261215);
  for (int style = 0; style < kMarkerStyleCount; ++style) {
    const TMarkerSet markers = MarkerStyle(style);
    for (int i = 0; i < 4000; ++i) {
      ExpectSameAsReference(RandomArticle(gen, markers), markers, gen());
      ExpectSameAsReference(RandomStructuredArticle(gen, markers), markers, gen());
      ExpectSameAsReference(RandomWideArticle(gen, markers), markers, gen());
    }
  }
}

TEST(RewriteEquivalence, UnsetMarkersLeaveTheArticleAlone) {
  ExpectSameAsReference(std::string("a\0b\0c", 5), TMarkerSet{}, 7);
}

}  // namespace
}  // namespace spin
