#include "text/collation.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <string>

namespace text {
namespace {

// A comparison hands well-formed texts to the collator as they are, and
// converts the others itself, short ones on the stack and long ones on the
// heap; every way it must order two texts as their UTF-16 forms are ordered.
// The texts below cross the stack's limit with the pieces that grow most in
// conversion: invalid bytes (a surrogate pair each), four-byte characters (a
// pair for four bytes), two-byte characters and ASCII; with a noncharacter
// and a zero byte, which are well-formed; and with a text cut inside a
// character, which is not.
TEST(Collation, ComparesTextsOfEveryLengthAsTheirUtf16Forms) {
  const TCollation utf8("root", TTextEncoding::kUtf8);
  const TCollation cp1252("root", TTextEncoding::kWindows1252);
  const std::string pieces[] = {"\xFF", "\xF0\x9F\x98\x80", "\xC3\xA9",          "a",
                                "\x80", "\xEF\xBF\xBF",     std::string(1, '\0')};
  for (const TCollation* collation : {&utf8, &cp1252}) {
    for (const std::string& piece : pieces) {
      std::string text;
      while (text.size() < 300) {
        text += piece;
        for (const std::string& other : {text + "b", text.substr(0, text.size() - 1) + "B", text}) {
          std::u16string a, b;
          collation->ToUtf16(text, a);
          collation->ToUtf16(other, b);
          for (bool caseInsensitive : {false, true}) {
            EXPECT_EQ(collation->Compare(text, other, caseInsensitive),
                      collation->CompareUtf16(a, b, caseInsensitive))
                << collation->Name() << " " << text.size() << " bytes of " << piece.size();
            EXPECT_EQ(collation->Compare(other, text, caseInsensitive),
                      -collation->CompareUtf16(a, b, caseInsensitive));
          }
        }
      }
    }
  }
}

// The root collation's version is read from its data without a collator:
// it must be the version ICU's root collator reports, or files ordered under
// this ICU would be checked again at every open, and files ordered under
// another could be trusted.
TEST(Collation, RootVersionIsTheRootCollatorsVersion) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* root = ucol_open("", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  UVersionInfo expected;
  ucol_getVersion(root, expected);
  ucol_close(root);
  for (const TTextEncoding encoding : {TTextEncoding::kUtf8, TTextEncoding::kWindows1252}) {
    const TCollation collation("root", encoding);
    EXPECT_EQ(collation.Version(),
              (std::array<std::uint8_t, 4>{expected[0], expected[1], expected[2], expected[3]}));
  }
}

}  // namespace
}  // namespace text
