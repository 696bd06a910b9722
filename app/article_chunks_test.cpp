#include "app/article_chunks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "spin/markup.h"
#include "spin/utf8.h"

namespace app {
namespace {

// The article edited as the editor holds it, in characters.
struct Article {
  std::u32string text;

  std::string Read(std::size_t start, std::size_t length) const {
    return spin::ToUtf8(std::u32string_view(text).substr(start, length));
  }
};

// The incremental figures equal those of the whole article read at once.
void ExpectWholeCount(const ArticleChunks& chunks, const Article& article,
                      const std::string& step) {
  const std::string text = spin::ToUtf8(article.text);
  spin::ArticleStats whole;
  whole.Measure(text, spin::MarkerStyle(0));
  EXPECT_EQ(chunks.Chars(), article.text.size()) << step;
  EXPECT_EQ(chunks.Groups(), whole.Groups()) << step;
  EXPECT_EQ(chunks.Nested(), whole.Nested()) << step;
  EXPECT_EQ(chunks.Deepest(), whole.Deepest()) << step;
  EXPECT_EQ(chunks.Problems(), static_cast<std::int64_t>(whole.Forest().UnclosedOpens().size() +
                                                         whole.Forest().StrayCloses().size()))
      << step;
  EXPECT_EQ(chunks.Copies().ToString(), whole.Copies().ToString()) << step;
}

// Paragraphs with a group every few words, nested groups and text that is
// not ASCII, long enough for several chunks.
std::u32string MakeArticle(std::size_t words) {
  static const char32_t* const kPieces[] = {
      U"the ",       U"road ",   U"<quick~fast~rapid> ", U"café ", U"<a~<b~c>~d> ", U"naïve ",
      U"<one~two> ", U"Straße ", U"<x<p~q>y~z> ",        U"\r\n"};
  std::u32string s;
  for (std::size_t w = 0; w < words; ++w) s += kPieces[(w * 7 + w / 10) % 10];
  return s;
}

TEST(ArticleChunks, ResetCountsAsTheWholeArticle) {
  const char32_t* const cases[] = {U"",        U"plain", U"<a~b>",     U"<",  U">",
                                   U"< <a~b>", U"x>y<z", U"<a~<b~c>>", U"~~~"};
  ArticleChunks chunks;
  for (const char32_t* text : cases) {
    Article article{text};
    chunks.Reset(spin::ToUtf8(article.text), spin::MarkerStyle(0));
    ExpectWholeCount(chunks, article, spin::ToUtf8(article.text));
  }
  Article big{MakeArticle(20000)};
  chunks.Reset(spin::ToUtf8(big.text), spin::MarkerStyle(0));
  EXPECT_GT(chunks.ChunkCount(), 10u);
  ExpectWholeCount(chunks, big, "a long article");
}

// Random edits: inside, across and at group markers, nested groups, markers
// left unpaired and paired again, one edit or several between two refreshes.
TEST(ArticleChunks, EditsCountAsTheWholeArticle) {
  static const char32_t* const kInserts[] = {
      U"<",  U">",  U"~",  U"<a~b>", U"<x<y~z>~w>", U"é",    U"words and words ", U"<<",
      U">>", U"~>", U"<~", U"<a~<b", U"c>~d>",      U"\r\n", U"<p~q~r>",          U"ünïcödé "};
  std::mt19937 random(36);
  for (const std::size_t words : {30u, 3000u, 12000u}) {
    Article article{MakeArticle(words)};
    ArticleChunks chunks;
    chunks.Reset(spin::ToUtf8(article.text), spin::MarkerStyle(0));
    for (int edit = 0; edit < 300; ++edit) {
      const std::size_t size = article.text.size();
      const std::size_t start = size == 0 ? 0 : random() % (size + 1);
      // Mostly short removals; now and then one across several chunks.
      std::size_t removed = random() % 4 == 0 ? random() % 5 : 0;
      if (random() % 25 == 0) removed = random() % 12000;
      removed = std::min(removed, size - start);
      std::u32string inserted = random() % 5 == 0 ? U"" : kInserts[random() % std::size(kInserts)];
      if (random() % 40 == 0) inserted = MakeArticle(random() % 3000);
      article.text.replace(start, removed, inserted);
      chunks.Replace(start, removed, inserted.size());
      if (random() % 3 != 0) {
        chunks.Refresh(
            [&](std::size_t at, std::size_t length) { return article.Read(at, length); });
        ExpectWholeCount(chunks, article,
                         "words " + std::to_string(words) + ", edit " + std::to_string(edit));
      }
      if (HasFailure()) return;
    }
  }
}

// An Open left unclosed near the start keeps the article one chunk; closing
// it lets the chunks be cut again, and the counts follow both ways.
TEST(ArticleChunks, AnUnclosedOpenNearTheStartAndItsClose) {
  Article article{MakeArticle(8000)};
  ArticleChunks chunks;
  chunks.Reset(spin::ToUtf8(article.text), spin::MarkerStyle(0));
  const auto read = [&](std::size_t at, std::size_t length) { return article.Read(at, length); };
  const std::size_t before = chunks.ChunkCount();
  article.text.insert(0, U"<");
  chunks.Replace(0, 0, 1);
  chunks.Refresh(read);
  ExpectWholeCount(chunks, article, "opened");
  EXPECT_EQ(chunks.ChunkCount(), 1u);
  article.text.insert(3, U">");
  chunks.Replace(3, 0, 1);
  chunks.Refresh(read);
  ExpectWholeCount(chunks, article, "closed");
  EXPECT_GE(chunks.ChunkCount(), before - 1);
  const std::size_t all = article.text.size();
  article.text.clear();
  chunks.Replace(0, all, 0);
  chunks.Refresh(read);
  ExpectWholeCount(chunks, article, "emptied");
  EXPECT_EQ(chunks.ChunkCount(), 0u);
}

}  // namespace
}  // namespace app
