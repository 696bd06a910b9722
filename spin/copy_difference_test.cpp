#include "spin/copy_difference.h"

#include <gtest/gtest.h>

#include <string>

namespace spin {
namespace {

struct Pair {
  const char* a;
  const char* b;
  double difference;
};

// 3-grams of "the cat sat on the mat": the cat sat / cat sat on / sat on the / on the mat.
const Pair kPairs[] = {
    {"the cat sat on the mat", "the cat sat on the mat", 0.0},
    {"the cat sat on the mat", "a dog ran under some tree", 1.0},
    // One word changed at the end: 3 of 4 3-grams kept, union 5.
    {"the cat sat on the mat", "the cat sat on the rug", 1.0 - 3.0 / 5.0},
    // Case, punctuation and spacing are not wording.
    {"The cat sat, on the MAT!", "the cat -- sat on\r\nthe mat", 0.0},
    // Full case folding: ß folds to ss.
    {"die Straße ist lang", "DIE STRASSE IST LANG", 0.0},
    // Repeated 3-grams count once.
    {"a b c a b c", "a b c", 1.0 - 1.0 / 3.0},
    // Fewer than three words: the set of words.
    {"hello world", "World, hello!", 0.0},
    {"hello world", "hello there", 1.0 - 1.0 / 3.0},
    // A set of words shares nothing with a set of 3-grams.
    {"hello world", "hello world again", 1.0},
    {"", "...", 0.0},
    {"", "word", 1.0},
    // Letters and digits of every script; marks stay inside their word.
    {"Кошка сидит на ковре", "кошка СИДИТ на ковре", 0.0},
    {"猫が 座った 上に", "猫が 座った 下に", 1.0},
    {"नमस्ते दुनिया आज", "नमस्ते दुनिया आज", 0.0},
    {"version 2 of 3", "version 2 of 4", 1.0 - 1.0 / 3.0},
    // Decomposed and composed accents are different code points, but the mark
    // does not split the word: "cafe" + U+0301 is one word.
    {"un cafe\xCC\x81 noir", "un cafe noir", 1.0},
};

TEST(CopyDifference, TableOfPairs) {
  for (const Pair& p : kPairs) {
    EXPECT_NEAR(CopyDifference(p.a, p.b), p.difference, 1e-12) << p.a << " | " << p.b;
    EXPECT_NEAR(CopyDifference(p.b, p.a), p.difference, 1e-12) << p.b << " | " << p.a;
  }
}

TEST(CopyDifference, MalformedBytesSeparateWords) {
  EXPECT_EQ(CopyWords("ab\xFF"
                      "cd\xC3")
                .Size(),
            2u);
  EXPECT_NEAR(CopyDifference("one\xFFtwo\x80three", "one two three"), 0.0, 1e-12);
}

TEST(CopyDifference, WordOrderMatters) {
  EXPECT_NEAR(CopyDifference("red green blue", "blue green red"), 1.0, 1e-12);
}

}  // namespace
}  // namespace spin
