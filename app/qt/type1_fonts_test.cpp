/*
 * Checks the font filter against the fonts installed on the machine that runs the test. It counts
 * them in a separately loaded configuration, applies the filter, and counts again in the
 * configuration then current. Last, it asks fontconfig for some common names and looks at the
 * format of the file each resolves to.
 */
#include "app/qt/type1_fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

namespace brakvel::qt {
namespace {

struct FontCount {
  int all = 0;
  int type1 = 0;
};

// Lists with an empty pattern, which matches every font; a null config means the current one. The
// format string belongs to the font set, so it is compared before the set is destroyed.
FontCount countFonts(FcConfig* config) {
  FcPattern* any = FcPatternCreate();
  FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_FONTFORMAT, nullptr);
  FcFontSet* fonts = FcFontList(config, any, wanted);
  FontCount count;
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* format = nullptr;
    ++count.all;
    if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(format)) == "Type 1")
      ++count.type1;
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(wanted);
  FcPatternDestroy(any);
  return count;
}

// Substitution must come before FcFontMatch, since it adds the configured aliases and the defaults
// the match relies on. Both use the current configuration, so the result reflects the filter only
// after skipType1Fonts. An empty string means no match or no format.
std::string matchedFormat(const char* name) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string format;
  FcChar8* value = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FONTFORMAT, 0, &value) == FcResultMatch)
    format = reinterpret_cast<const char*>(value);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return format;
}

// The system's fonts without the Type 1 files, and nothing else missing:
// the faces asked for by the window's fonts resolve to another format.
TEST(Type1Fonts, LeavesOutTheType1FilesAndKeepsEveryOtherFont) {
  FcConfig* system = FcInitLoadConfigAndFonts();
  ASSERT_NE(system, nullptr);
  const FontCount before = countFonts(system);
  FcConfigDestroy(system);
  // With no fonts at all, the counts below would agree without proving anything.
  ASSERT_GT(before.all, 0);

  ASSERT_TRUE(skipType1Fonts());
  const FontCount after = countFonts(nullptr);
  EXPECT_EQ(after.type1, 0);
  // If 40 fonts were listed and 12 of them were Type 1, exactly 28 must remain.
  EXPECT_EQ(after.all, before.all - before.type1);
  for (const char* font : {"Arial", "Arial:bold", "Arial:italic", "sans-serif"})
    EXPECT_NE(matchedFormat(font), "Type 1") << font;
}

}  // namespace
}  // namespace brakvel::qt
