/*
 * Runs one table of spellings through CanonicalLocaleName, printing the given name on a mismatch.
 * The rejected names separate an unknown language from a known language with an unknown country,
 * and from a word in place of a code.
 */
#include "text/locale_name.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(LocaleName, SpellingsOfOneLocaleBecomeOneName) {
  const struct {
    const char* given;
    std::optional<std::string> canonical;
  } cases[] = {
      {"en_US", "en_US"},
      {"en-US", "en_US"},
      {"EN_us", "en_US"},
      {"de_de", "de_DE"},
      {"da", "da"},
      {"sr_Latn_RS@collation=search", "sr_Latn_RS@collation=search"},
      {"root", "root"},
      {"ROOT", "root"},
      {"", "root"},
      {"xx_NOPE", std::nullopt},
      {"zz_ZZ", std::nullopt},
      {"en_ZZ", std::nullopt},
      {"english", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalLocaleName(c.given), c.canonical) << c.given;
}

}  // namespace
}  // namespace text
