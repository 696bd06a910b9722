#include "talcdb/format/value_compare.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "talcdb/format/file_collation.h"
#include "text/windows_1252.h"

namespace talcdb {
namespace {

// A text field value of declared size 20: text, zero byte, zero fill.
std::string Text(const std::string& s) {
  std::string v(21, '\0');
  std::memcpy(v.data(), s.data(), s.size());
  return v;
}

template <typename T>
std::string Bytes(T value) {
  std::string v(sizeof(T), '\0');
  std::memcpy(v.data(), &value, sizeof(T));
  return v;
}

TValueView View(const std::string& s) { return {s.data(), s.size()}; }

struct Case {
  std::string key;
  std::string stored;
  bool partial;
  bool caseInsensitive;
  TFieldType type;
  int expected;
};

TEST(CompareValues, TableOfCases) {
  const Case cases[] = {
      {Text("Apple"), Text("apple"), false, false, ftString, 1},  // upper after lower, tertiary
      {Text("Apple"), Text("apple"), false, true, ftString, 0},
      {Text("app"), Text("apple"), true, false, ftString, 0},
      {Text("app"), Text("apple"), false, false, ftString, -1},
      {Text("APP"), Text("apple"), true, true, ftFixedChar, 0},
      {Text("apq"), Text("apple"), true, false, ftString, 1},
      {Text(""), Text("apple"), true, false, ftString, 0},  // an empty key begins every text
      {Text("b"), Text("a"), false, false, ftString, 1},
      {Text("\xE9t\xE9"), Text("ete"), false, true, ftString, 1},  // accents kept when case is not
      {Text("\xC9T\xC9"), Text("\xE9t\xE9"), false, true, ftString, 0},
      {Text("\x80"), Text("a"), false, false, ftString, -1},  // the euro sign sorts as a symbol
      {Bytes<std::int32_t>(-5), Bytes<std::int32_t>(3), false, false, ftInteger, -1},
      {Bytes<std::uint16_t>(0xFFFF), Bytes<std::uint16_t>(1), false, false, ftWord, 1},
      {Bytes<std::int16_t>(-1), Bytes<std::int16_t>(1), false, false, ftSmallint, -1},
      {Bytes<std::int64_t>(1LL << 40), Bytes<std::int64_t>((1LL << 40) + 1), false, false,
       ftLargeint, -1},
      {Bytes<double>(2.5), Bytes<double>(2.5), false, false, ftFloat, 0},
      {Bytes<std::int16_t>(0), Bytes<std::int16_t>(1), false, false, ftBoolean, -1},
      {Bytes<std::int16_t>(2), Bytes<std::int16_t>(1), false, false, ftBoolean, 0},
      {Bytes<std::int32_t>(693594), Bytes<std::int32_t>(693595), false, false, ftDate, -1},
      {Bytes<std::int32_t>(1000), Bytes<std::int32_t>(999), false, false, ftTime, 1},
      {Bytes<double>(1.5e12), Bytes<double>(1.5e12), false, false, ftDateTime, 0},
      {std::string("ab"), std::string("abc"), false, false, ftBlob, -1},
      {std::string("Note"), std::string("note"), false, true, ftMemo, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " vs " + c.stored + " type " + std::to_string(c.type));
    EXPECT_EQ(CompareValues(View(c.key), View(c.stored), c.partial, c.caseInsensitive, c.type,
                            Collation()),
              c.expected);
    // The order is antisymmetric whenever whole values are compared.
    if (!c.partial) {
      EXPECT_EQ(
          CompareValues(View(c.stored), View(c.key), false, c.caseInsensitive, c.type, Collation()),
          -c.expected);
    }
  }
}

TEST(CompareValues, ShortValueReadsAsZeroPadded) {
  std::string one = "\x01";
  EXPECT_EQ(
      CompareValues(View(one), View(Bytes<std::int32_t>(1)), false, false, ftInteger, Collation()),
      0);
  EXPECT_EQ(CompareValues(TValueView{}, View(Bytes<double>(0)), false, false, ftFloat, Collation()),
            0);
  std::string unterminated = "abc";  // no zero byte: the text is all of it
  EXPECT_EQ(
      CompareValues(View(unterminated), View(Text("abc")), false, false, ftString, Collation()), 0);
}

TEST(CompareMixedValues, AcrossTypes) {
  TCompareOptions whole;
  EXPECT_EQ(CompareMixedValues(View(Bytes<std::int32_t>(5)), ftInteger, View(Bytes<double>(5.0)),
                               ftFloat, whole, -1, Collation()),
            0);
  EXPECT_EQ(CompareMixedValues(View(Bytes<std::int16_t>(-3)), ftSmallint,
                               View(Bytes<std::uint16_t>(2)), ftWord, whole, -1, Collation()),
            -1);
  // A date is midnight of its day next to a date-time.
  EXPECT_EQ(
      CompareMixedValues(View(Bytes<std::int32_t>(10)), ftDate,
                         View(Bytes<double>(10 * 86400000.0)), ftDateTime, whole, -1, Collation()),
      0);
  EXPECT_EQ(CompareMixedValues(View(Bytes<std::int32_t>(10)), ftDate,
                               View(Bytes<double>(10 * 86400000.0 + 1)), ftDateTime, whole, -1,
                               Collation()),
            -1);
  EXPECT_FALSE(CompareMixedValues(View(Bytes<std::int32_t>(10)), ftTime,
                                  View(Bytes<std::int32_t>(10)), ftDate, whole, -1, Collation()));
  EXPECT_FALSE(CompareMixedValues(View(Text("5")), ftString, View(Bytes<std::int32_t>(5)),
                                  ftInteger, whole, -1, Collation()));
  // The compare length applies to both sides unless partial compare is off.
  TCompareOptions partial;
  partial.noPartialCompare = false;
  EXPECT_EQ(CompareMixedValues(View(Text("abcd")), ftString, View(Text("abxx")), ftString, partial,
                               2, Collation()),
            0);
  EXPECT_EQ(CompareMixedValues(View(Text("abcd")), ftString, View(Text("abxx")), ftString, whole, 2,
                               Collation()),
            -1);
}

TEST(Collation, NamedByTheFile) {
  const TTextEncoding cp1252 = TTextEncoding::kWindows1252;
  EXPECT_EQ(TCollation("", cp1252).Name(), "root");
  EXPECT_TRUE(TCollation("root", cp1252).Known());
  EXPECT_TRUE(TCollation("de_DE", cp1252).Known());
  EXPECT_FALSE(TCollation("xx_QQ", cp1252).Known());
  // Swedish orders a-ring after z; the root order puts it next to a.
  EXPECT_EQ(TCollation("sv_SE", cp1252).Compare("\xE5", "z", false), 1);
  EXPECT_EQ(TCollation("root", cp1252).Compare("\xE5", "z", false), -1);
  EXPECT_EQ(TCollation("sv_SE", TTextEncoding::kUtf8).Compare("\xC3\xA5", "z", false), 1);
  EXPECT_TRUE(TCollation("", cp1252).SameText("Table", "tABLE"));
  EXPECT_FALSE(TCollation("", cp1252).SameText("Table", "Tables"));
  // One object per name and encoding.
  EXPECT_EQ(&CollationFor("de_DE", cp1252), &CollationFor("de_DE", cp1252));
  EXPECT_NE(&CollationFor("de_DE", cp1252), &CollationFor("de_DE", TTextEncoding::kUtf8));
}

// The process's locale does not change any order: the same pairs give the
// same answers whatever the environment, the C library and ICU take as the
// default locale when a collation is made.
TEST(Collation, IndependentOfTheLocale) {
  const std::pair<const char*, const char*> pairs[] = {{"zigzag", "yield"}, {"aardvark", "abacus"},
                                                       {"Paris", "pariah"}, {"co-op", "coop"},
                                                       {"ch", "d"},         {"y", "i"},
                                                       {"\xC3\xA5", "z"}};
  std::vector<int> expected;
  for (const auto& [a, b] : pairs)
    expected.push_back(TCollation("root", TTextEncoding::kUtf8).Compare(a, b, false));
  const std::string defaultLocale = uloc_getDefault();
  for (const char* locale : {"C", "en_US.UTF-8", "et_EE.UTF-8", "da_DK.UTF-8", "lt_LT.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    std::setlocale(LC_ALL, locale);  // may fail where the locale is not generated
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(locale, &status);
    const TCollation fresh("root", TTextEncoding::kUtf8);
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
      EXPECT_EQ(fresh.Compare(pairs[i].first, pairs[i].second, false), expected[i])
          << locale << ": " << pairs[i].first << " / " << pairs[i].second;
      EXPECT_EQ(Collation().Compare(pairs[i].first, pairs[i].second, false),
                TCollation("root", TTextEncoding::kWindows1252)
                    .Compare(pairs[i].first, pairs[i].second, false));
    }
  }
  unsetenv("LC_ALL");
  std::setlocale(LC_ALL, "C");
  UErrorCode status = U_ZERO_ERROR;
  uloc_setDefault(defaultLocale.c_str(), &status);
}

TEST(Collation, Utf8Texts) {
  const TCollation& utf8 = CollationFor("root", TTextEncoding::kUtf8);
  // e + combining acute equals the precomposed letter.
  EXPECT_EQ(utf8.Compare("e\xCC\x81", "\xC3\xA9", false), 0);
  // Case-insensitive on Cyrillic and Greek.
  EXPECT_EQ(utf8.Compare("\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80", true), 0);
  EXPECT_NE(utf8.Compare("\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80", false), 0);
  // Invalid bytes compare as bytes among themselves and never equal a letter.
  EXPECT_EQ(utf8.Compare("a\xFF", "a\xFE", false), 1);
  EXPECT_EQ(utf8.Compare("a\xFF", "a\xFF", false), 0);
  EXPECT_NE(utf8.Compare("\xC3", "\xC3\xA9", false), 0);
  EXPECT_NE(utf8.Compare("\xE9", "\xC3\xA9", false), 0);
  // Partial comparisons count characters: the emoji is one.
  const std::string key = "\xF0\x9F\x98\x80";  // U+1F600
  EXPECT_EQ(CompareValues(View(Text(key)), View(Text(key + "x")), true, false, ftString, utf8), 0);
  EXPECT_EQ(CompareValues(View(Text("\xC3\xA9")), View(Text("\xC3\xA9t\xC3\xA9")), true, false,
                          ftString, utf8),
            0);
}

TEST(Collation, Windows1252HighBytes) {
  EXPECT_EQ(text::Cp1252ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(text::Cp1252ToUnicode(0x9F), u'\u0178');
  EXPECT_EQ(text::Cp1252ToUnicode(0x81), u'\u0081');
  EXPECT_EQ(text::Cp1252ToUnicode(0xE9), u'\u00E9');
  // Upper and lower forms of letters that live in 0x80..0x9F match case-insensitively.
  EXPECT_TRUE(Collation().SameText("\x8A\x8C", "\x9A\x9C"));
  // Long texts (past the stack buffer) compare as well.
  std::string a(500, 'x'), b(500, 'x');
  b[499] = 'y';
  EXPECT_EQ(Collation().Compare(a, b, false), -1);
}

}  // namespace
}  // namespace talcdb
