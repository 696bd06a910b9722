#include "talcdb/filter/like_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace talcdb {
namespace {

// The matching rules written as they read, recursively, for small inputs:
// a final "%" matches; ended text matches only an ended pattern; "%"
// matches nothing or one more character; "_" any one character.
bool Reference(const std::string& t, const std::string& p, std::size_t i, std::size_t j, bool ci) {
  auto up = [&](char c) { return ci && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  if (j < p.size() && p[j] == '%' && j + 1 == p.size()) return true;
  if (i >= t.size()) return j >= p.size();
  if (j >= p.size()) return false;
  if (p[j] == '%') return Reference(t, p, i, j + 1, ci) || Reference(t, p, i + 1, j, ci);
  if (p[j] == '_') return Reference(t, p, i + 1, j + 1, ci);
  return up(t[i]) == up(p[j]) && Reference(t, p, i + 1, j + 1, ci);
}

TEST(LikeMatch, Cases) {
  struct {
    const char* text;
    const char* pattern;
    bool sensitive, insensitive;
  } cases[] = {
      {"a", "a%", true, true},
      {"abc", "a%", true, true},
      {"abc", "a_c", true, true},
      {"ac", "a_c", false, false},
      {"ABC", "a%", false, true},
      {"abc", "%c", true, true},
      {"abc", "%b%", true, true},
      {"abc", "%", true, true},
      {"", "%", true, true},
      {"", "", true, true},
      {"", "_", false, false},
      {"abc", "", false, false},
      {"abc", "ab", false, false},
      {"a", "a%%", false, false},  // a run of "%" needs a character
      {"ab", "a%%", true, true},
      {"", "%%", false, false},
      {"mississippi", "m%iss%pi", true, true},
      {"mississippi", "m%iss%px", false, false},
      {"100%", "100%", true, true},              // no escape: "%" is always a wildcard
      {"\xe9t\xe9", "\xc9T\xc9", false, false},  // only ASCII letters fold
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LikeMatch(c.text, c.pattern, false), c.sensitive) << c.text << " / " << c.pattern;
    EXPECT_EQ(LikeMatch(c.text, c.pattern, true), c.insensitive) << c.text << " / " << c.pattern;
  }
}

// In UTF-8 a character is a whole sequence, an invalid byte one character,
// and every letter folds.
TEST(LikeMatch, Utf8Characters) {
  struct {
    const char* text;
    const char* pattern;
    bool sensitive, insensitive;
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9", "_t_", true, true},                 // e-acute is one character
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false, true},  // and folds
      {"\xD0\xBC\xD0\xB8\xD1\x80", "\xD0\x9C%", false, true},   // Cyrillic
      {"\xF0\x9F\x98\x80!", "_!", true, true},                  // an emoji is one
      {"\xF0\x9F\x98\x80!", "__!", false, false},
      {"e\xCC\x81", "__", true, true},  // a combining mark is one
      {"a\xFF"
       "b",
       "a_b", true, true},          // an invalid byte is one
      {"a\xC3", "a_", true, true},  // a cut sequence too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LikeMatch(c.text, c.pattern, false, TTextEncoding::kUtf8), c.sensitive)
        << c.text << " / " << c.pattern;
    EXPECT_EQ(LikeMatch(c.text, c.pattern, true, TTextEncoding::kUtf8), c.insensitive)
        << c.text << " / " << c.pattern;
  }
}

TEST(LikeMatch, AgreesWithTheRulesOnRandomInputs) {
  std::mt19937 rng(12345);
  const char alphabet[] = "abAB%_";
  for (int round = 0; round < 20000; ++round) {
    std::string t, p;
    int tn = static_cast<int>(rng() % 7), pn = static_cast<int>(rng() % 7);
    for (int k = 0; k < tn; ++k) t += alphabet[rng() % 4];
    for (int k = 0; k < pn; ++k) p += alphabet[rng() % 6];
    bool ci = rng() % 2 == 0;
    ASSERT_EQ(LikeMatch(t, p, ci), Reference(t, p, 0, 0, ci)) << t << " / " << p << " ci " << ci;
  }
}

}  // namespace
}  // namespace talcdb
