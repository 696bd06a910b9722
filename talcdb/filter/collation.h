// TCollation: the one text order of the engine.
//
// Texts are 8-bit Windows-1252. They are converted to UTF-16 and compared with
// an ICU collator for the user's locale (LC_ALL, LC_COLLATE or LANG; the root
// locale when none is set or it is "C"/"POSIX"). Case-sensitive comparisons
// use tertiary strength, case-insensitive ones secondary strength. Index order
// on disk depends on this order, so every comparison of the engine goes
// through Collation(). The object is created once and is immutable; it may be
// used from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace talcdb {

class TCollation {
 public:
  // Locale name in ICU or POSIX form ("de_DE.UTF-8", "en-US", ""); empty,
  // "C" and "POSIX" mean the root locale.
  explicit TCollation(std::string_view locale);
  ~TCollation();
  TCollation(const TCollation&) = delete;
  TCollation& operator=(const TCollation&) = delete;

  // -1, 0 or 1 as a is ordered before, equal to or after b.
  int Compare(std::string_view a, std::string_view b, bool caseInsensitive) const;
  // The same comparison of texts already converted by ToUtf16, for callers
  // that compare one text with many and keep the conversions.
  int CompareUtf16(std::u16string_view a, std::u16string_view b, bool caseInsensitive) const;
  // The collation's sort key of a text, ended by its zero byte: two texts
  // compare as their sort keys do byte by byte (the key holds no other
  // zero byte).
  void SortKey(std::u16string_view text, bool caseInsensitive, std::string& key) const;
  // Names of tables, indexes and fields: equal without regard to case.
  bool SameText(std::string_view a, std::string_view b) const { return Compare(a, b, true) == 0; }
  const std::string& LocaleName() const { return locale_; }

 private:
  struct Collators;
  std::unique_ptr<Collators> collators_;
  std::string locale_;
};

// The locale named by the environment, in ICU form ("" for root).
std::string EnvironmentCollationLocale();

// The process-wide collation, built from the environment at first use.
const TCollation& Collation();

// Windows-1252 byte to its Unicode code point (undefined bytes map to
// themselves, as the Windows conversion does).
char16_t Cp1252ToUnicode(unsigned char c);

// A Windows-1252 text as UTF-16, one code unit per byte (every byte maps to
// one character of the Basic Multilingual Plane).
void ToUtf16(std::string_view text, std::u16string& out);

}  // namespace talcdb
