#include "app/article_status.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "spin/markup.h"
#include "spin/utf8.h"

namespace app {
namespace {

TEST(ArticleStatus, SaysWhatTheArticleAndTheGroupAtTheCaretGive) {
  ArticleStatus status;
  // Options add up within a group and groups multiply: the second group gives 1 + 2 = 3 copies,
  // the first gives 2, so the article gives 2 × 3 = 6.
  status.Update("I <like~love> <cats~<big~small> dogs>.", spin::MarkerStyle(0));
  EXPECT_EQ(status.ArticleText(), "3 groups, 6 copies");
  EXPECT_EQ(status.ProblemsText(), "");
  struct Case {
    std::size_t caret;
    std::string text;
  } cases[] = {
      {0, ""},
      {2, ""},  // before the Open
      {3, "this group: 2 options, 2 copies"},
      {12, "this group: 2 options, 2 copies"},  // before the Close
      {13, ""},                                 // after the Close
      {15, "this group: 2 options, 3 copies"},
      {21, "this group: 2 options, 2 copies"},  // inside the nested group
      {30, "this group: 2 options, 2 copies"},
      {31, "this group: 2 options, 3 copies"},  // after the nested group's Close
      {38, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(status.CaretText(c.caret), c.text) << c.caret;

  // An unclosed Open makes no group, while an empty pair is a group with one copy. The last
  // article gives 10 × 10 × 11 = 1,100, enough to need a comma.
  struct Article {
    std::string text;
    std::string says;
  } articles[] = {
      {"", "no groups"},
      {"plain <text", "no groups"},
      {"<one>", "1 group, 1 copy"},
      {"<>", "1 group, 1 copy"},
      {"<a~b~c~d~e~f~g~h~i~j> <a~b~c~d~e~f~g~h~i~j> <a~b~c~d~e~f~g~h~i~j~k>",
       "3 groups, 1,100 copies"},
  };
  for (const Article& a : articles) {
    status.Update(a.text, spin::MarkerStyle(0));
    EXPECT_EQ(status.ArticleText(), a.says) << a.text;
  }
  // 3^2000 is about 1.7 × 10^954, far beyond any built-in integer, so this takes the approximate
  // form. The escaped bytes are the multiplication sign in UTF-8.
  std::string large;
  for (int i = 0; i < 2000; ++i) large += "<a~b~c> ";
  status.Update(large, spin::MarkerStyle(0));
  EXPECT_EQ(status.ArticleText(), "2,000 groups, about 1.7 \xC3\x97 10^954 copies");
  // The inner group has nothing but empty options and reports 0 of them, yet still 1 copy; the
  // outer group counts only "a".
  status.Update("<a~<~>>", spin::MarkerStyle(0));
  EXPECT_EQ(status.CaretText(1), "this group: 1 option, 1 copy");
  EXPECT_EQ(status.CaretText(4), "this group: 0 options, 1 copy");
}

TEST(ArticleStatus, ListsTheProblemsAndGoesFromOneToTheNext) {
  ArticleStatus status;
  // The brace is ordinary text under style 0, so only the stray Close at 1 and the unclosed Open
  // at 13 are reported. Messages give line and column from 1, and "\r\n" ends one line.
  status.Update("a> <b~c> {d\r\n<e", spin::MarkerStyle(0));
  EXPECT_EQ(status.ProblemsText(), "2 markup problems");
  ASSERT_EQ(status.Problems().size(), 2u);
  EXPECT_EQ(status.Problems()[0].offset, 1u);
  EXPECT_EQ(status.Problems()[0].Message(), "1:2: stray '>'");
  EXPECT_EQ(status.Problems()[1].offset, 13u);
  EXPECT_EQ(status.Problems()[1].Message(), "2:1: unclosed '<'");
  // Caret 1 still finds the marker at 1, caret 2 has passed it, and 14 is beyond the last marker,
  // so the search wraps.
  const std::vector<std::pair<std::size_t, int>> next = {{0, 0},  {1, 0},  {2, 1},
                                                         {13, 1}, {14, 0}, {15, 0}};
  for (const auto& [caret, index] : next) EXPECT_EQ(status.NextProblem(caret), index) << caret;

  // The brace ignored under style 0 is a problem here: the check follows the markers passed to
  // Update.
  status.Update("{d|e", spin::MarkerStyle(2));
  EXPECT_EQ(status.ProblemsText(), "1 markup problem");
  status.Update("<fine~good>", spin::MarkerStyle(0));
  EXPECT_EQ(status.NextProblem(0), -1);
  EXPECT_TRUE(status.Problems().empty());
}

// The editor counts characters: places and carets beyond ASCII are not bytes.
TEST(ArticleStatus, CountsPlacesInCharacters) {
  ArticleStatus status;
  // "Привет 😀 <да~нет> >": the stray Close is character 18, byte 34.
  status.Update(
      "\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600 <\u0434\u0430~\u043D\u0435\u0442> >",
      spin::MarkerStyle(0));
  // Each Cyrillic letter takes two bytes and the emoji four, so a byte count would put the marker
  // well past 18.
  ASSERT_EQ(status.Problems().size(), 1u);
  EXPECT_EQ(status.ProblemPosition(0), 18u);
  EXPECT_EQ(status.Problems()[0].Message(), "1:19: stray '>'");
  EXPECT_EQ(status.CaretText(9), "");  // before the Open
  EXPECT_EQ(status.CaretText(10), "this group: 2 options, 2 copies");
  EXPECT_EQ(status.CaretText(17), "");  // after the Close
  EXPECT_EQ(status.NextProblem(17), 0);
  EXPECT_EQ(status.NextProblem(19), 0);  // past the last: the first again
}

// A caret deep into a long article beyond ASCII still finds its group: every
// caret of 600 lines "При 😀 <да~нет> " (15 characters, the group's Open
// character 6, its Close character 13) and past the end.
TEST(ArticleStatus, FindsTheGroupAtEveryCaretOfALongArticle) {
  const std::string line = "\u041F\u0440\u0438 \U0001F600 <\u0434\u0430~\u043D\u0435\u0442> ";
  constexpr std::size_t kLine = 15;
  constexpr std::size_t kLines = 600;
  std::string article;
  for (std::size_t i = 0; i < kLines; ++i) article += line;
  ArticleStatus status;
  status.Update(article, spin::MarkerStyle(0));
  ASSERT_EQ(status.ArticleText(), "600 groups, about 4.1 \xC3\x97 10^180 copies");
  for (std::size_t caret = 0; caret <= kLine * kLines + 3; ++caret) {
    const std::size_t before = (caret + kLine - 1) % kLine;  // the character before the caret
    const bool inside = caret > 0 && caret <= kLine * kLines && before >= 6 && before < 13;
    ASSERT_EQ(status.CaretText(caret), inside ? "this group: 2 options, 2 copies" : "")
        << "caret " << caret;
  }
}

// The same in an article whose long stretches of ASCII (whose places the
// status finds without keeping their text) and beyond it take turns.
TEST(ArticleStatus, FindsTheGroupAtEveryCaretAcrossAsciiAndOtherStretches) {
  const std::string lines[] = {"\u041F\u0440\u0438 \U0001F600 <\u0434\u0430~\u043D\u0435\u0442> ",
                               "abc d <ab~cde> "};
  constexpr std::size_t kLine = 15;     // characters of either line
  constexpr std::size_t kBlock = 1000;  // lines of one kind together: 15,000 characters
  constexpr std::size_t kLines = 4 * kBlock + 7;
  std::string article;
  for (std::size_t i = 0; i < kLines; ++i) article += lines[(i / kBlock) % 2];
  ArticleStatus status;
  status.Update(article, spin::MarkerStyle(0));
  for (std::size_t caret = 0; caret <= kLine * kLines + 3; ++caret) {
    const std::size_t before = (caret + kLine - 1) % kLine;
    const bool inside = caret > 0 && caret <= kLine * kLines && before >= 6 && before < 13;
    ASSERT_EQ(status.CaretText(caret), inside ? "this group: 2 options, 2 copies" : "")
        << "caret " << caret;
  }
}

// Edits noted one by one and measured at a pause give what a fresh reading
// of the edited article gives: the line, the caret's group at every caret,
// and, once the article has problems, their count and places. The first
// rounds only add balanced text, so that the article stays without problems;
// the later ones break and mend groups.
TEST(ArticleStatus, AfterEditsSaysWhatAFreshReadingSays) {
  static const char32_t* const kPieces[] = {
      U"plain words ", U"<a~b> ", U"<x~<y~z>~w> ", U"\u00E9t\u00E9 ", U"<\U0001F600~\u0434\u0430> ",
      U"\r\n"};
  static const char32_t* const kInserts[] = {U"<c~d>", U"\u00FC", U"text ", U"<i<j~k>~l>", U"~",
                                             U"<",     U">",      U"<e~<f", U"g>~h>"};
  std::u32string article;
  for (std::size_t w = 0; w < 2400; ++w) article += kPieces[(w * 5 + w / 7) % 6];
  ArticleStatus status;
  status.Update(spin::ToUtf8(article), spin::MarkerStyle(0));
  std::mt19937 random(36);
  const auto read = [&](std::size_t start, std::size_t length) {
    return spin::ToUtf8(std::u32string_view(article).substr(start, length));
  };
  int incremental = 0;  // rounds that read only the chunks
  for (int round = 0; round < 60; ++round) {
    const bool balanced = round < 30;
    for (int edit = 0; edit < 3; ++edit) {
      const std::size_t start = random() % (article.size() + 1);
      const std::size_t removed =
          balanced ? 0 : std::min<std::size_t>(random() % 3, article.size() - start);
      const std::u32string inserted = kInserts[random() % (balanced ? 4 : 9)];
      article.replace(start, removed, inserted);
      status.Edited(start, removed, inserted.size());
    }
    const std::string text = spin::ToUtf8(article);
    if (status.Refresh(read)) {
      ++incremental;
    } else {
      status.UpdatePlaces(text);
    }
    ArticleStatus fresh;
    fresh.Update(text, spin::MarkerStyle(0));
    const std::string step = "round " + std::to_string(round);
    ASSERT_EQ(status.ArticleText(), fresh.ArticleText()) << step;
    ASSERT_EQ(status.ProblemsText(), fresh.ProblemsText()) << step;
    ASSERT_EQ(status.Problems().size(), fresh.Problems().size()) << step;
    for (std::size_t i = 0; i < fresh.Problems().size(); ++i) {
      ASSERT_EQ(status.ProblemPosition(i), fresh.ProblemPosition(i)) << step;
      ASSERT_EQ(status.Problems()[i].Message(), fresh.Problems()[i].Message()) << step;
    }
    // Down the article, then up: the next round starts where this one ends.
    for (std::size_t caret = round % 5; caret <= article.size() + 1; caret += 5) {
      ASSERT_EQ(status.CaretText(caret), fresh.CaretText(caret)) << step << ", caret " << caret;
    }
    for (std::size_t caret = article.size() + 1; caret-- > 0;
         caret -= std::min<std::size_t>(caret, 6)) {
      ASSERT_EQ(status.CaretText(caret), fresh.CaretText(caret)) << step << ", caret " << caret;
    }
  }
  EXPECT_GE(incremental, 30);
  EXPECT_LT(incremental, 60);
}

}  // namespace
}  // namespace app
