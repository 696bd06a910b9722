/*
 * Checks that the ASCII shortcuts of folding and word splitting give the same results as the ICU
 * paths.
 */
#include "spin/word_runs.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <string>

namespace spin {
namespace {

std::string IcuFolded(const std::string& utf8) {
  std::string folded;
  icu::UnicodeString::fromUTF8(utf8).foldCase().toUTF8String(folded);
  return folded;
}

TEST(WordRuns, AsciiIsFoldedAsIcuFoldsIt) {
  std::string all;
  for (int c = 1; c < 0x80; ++c) all += static_cast<char>(c);
  // An all-ASCII string takes the hand-written branch; each word below holds a non-ASCII character
  // and so goes through ICU.
  EXPECT_EQ(FoldedWord(all), IcuFolded(all));
  for (const std::string word : {"Straße", "ÀÉÎ", "İstanbul", "MiXeD-Ωmega", "ﬁne"}) {
    EXPECT_EQ(FoldedWord(word), IcuFolded(word)) << word;
  }
}

TEST(WordRuns, AsciiAndOtherScriptsSplitAlike) {
  // The underscore and hyphen separate words, while the bytes CC 81, a combining acute accent,
  // keep x and y together.
  const std::string text = "Hello, wörld_42 x\xCC\x81y Καλη-μέρα\t9a";
  std::vector<std::string> words;
  for (const WordRun& run : WordRuns(text))
    words.push_back(text.substr(run.begin, run.end - run.begin));
  EXPECT_EQ(words,
            (std::vector<std::string>{"Hello", "wörld", "42", "x\xCC\x81y", "Καλη", "μέρα", "9a"}));
}

}  // namespace
}  // namespace spin
