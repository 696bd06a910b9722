#include "text/root_ascii_order.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace text {
namespace {

// ICU's root collator at a strength, as the database's collation opens it.
class RootCollator {
 public:
  explicit RootCollator(UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(ucol_open("", &status));
    EXPECT_TRUE(U_SUCCESS(status));
    ucol_setStrength(collator_.get(), strength);
  }
  int Compare(const std::string& a, const std::string& b) const {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(collator_.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }

 private:
  struct Close {
    void operator()(UCollator* c) const { ucol_close(c); }
  };
  std::unique_ptr<UCollator, Close> collator_;
};

std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Every pair of texts, both ways and at both strengths, in UTF-8 and UTF-16:
// the order without the collator is ICU's, and so is the order of their
// heads where they differ.
void ExpectIcuOrder(const std::vector<std::string>& texts) {
  const RootCollator tertiary(UCOL_TERTIARY);
  const RootCollator secondary(UCOL_SECONDARY);
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      for (const bool caseInsensitive : {false, true}) {
        const int expected = (caseInsensitive ? secondary : tertiary).Compare(a, b);
        ASSERT_EQ(CompareRootAscii(a, b, caseInsensitive), expected)
            << "'" << a << "' '" << b << "' case-insensitive " << caseInsensitive;
        ASSERT_EQ(CompareRootAscii(Utf16(a), Utf16(b), caseInsensitive), expected);
        const std::uint64_t ha = RootAsciiHead(Utf16(a));
        const std::uint64_t hb = RootAsciiHead(Utf16(b));
        if (ha != hb) {
          ASSERT_EQ(ha < hb ? -1 : 1, expected) << "heads of '" << a << "' '" << b << "'";
        }
      }
    }
  }
}

TEST(RootAsciiOrder, EveryPrintableCharacterAndEveryPairOfThem) {
  std::vector<std::string> texts{""};
  for (char c = 0x20; c < 0x7F; ++c) texts.emplace_back(1, c);
  ExpectIcuOrder(texts);
  // Pairs over the characters where the orders differ most from the bytes':
  // the space, punctuation, digits and both cases of letters.
  const std::string some = " _-'.$09aAbBzZ~";
  for (const char x : some)
    for (const char y : some) texts.push_back({x, y});
  ExpectIcuOrder(texts);
}

TEST(RootAsciiOrder, RandomTextsOrderAsIcuOrdersThem) {
  std::mt19937 random(20261218);
  // Mostly letters, so that texts often share a beginning and differ late
  // or in case alone.
  const std::string alphabet = "aAbBsSuUnN -'.09";
  std::vector<std::string> texts;
  for (int n = 0; n < 400; ++n) {
    std::string text;
    // One in four begins with nine or more letters of one kind, so that
    // heads agree and the rest decides.
    const int length = static_cast<int>(random() % 7);
    if (n % 4 == 0) text.assign(9 + random() % 3, random() % 2 == 0 ? 'a' : 'A');
    for (int k = 0; k < length; ++k) {
      text += random() % 8 == 0 ? static_cast<char>(0x20 + random() % 95)
                                : alphabet[random() % alphabet.size()];
    }
    texts.push_back(text);
  }
  ExpectIcuOrder(texts);
}

// A control character (ignorable in the root collation), DEL or a letter
// outside ASCII anywhere in either text: left to the collator.
TEST(RootAsciiOrder, OtherCharactersAreLeftToTheCollator) {
  for (const std::string& other :
       {std::string("a\tb"), std::string("ab\x7F"), std::string("caf\xC3\xA9"),
        std::string(1, '\0'), std::string("\x01")}) {
    EXPECT_EQ(CompareRootAscii(other, "b", false), std::nullopt) << other;
    EXPECT_EQ(CompareRootAscii("zz", other, true), std::nullopt) << other;
    EXPECT_EQ(CompareRootAscii(Utf16("a"), Utf16(other), false), std::nullopt) << other;
  }
  EXPECT_EQ(CompareRootAscii(u"a\u00E9", u"b", false), std::nullopt);
  EXPECT_EQ(CompareRootAscii(u"\u0100", u"a", false), std::nullopt);
}

}  // namespace
}  // namespace text
