// TCollation: the text order of a database file.
//
// A file names its collation (an ICU locale name, "root" for a legacy file)
// and its text encoding in its extension record; the engine orders and
// compares every text of that file with the matching TCollation, and never
// asks the process's locale. Texts are decoded to UTF-16 (Windows-1252 one
// unit a byte; UTF-8 with invalid bytes standing for characters of their
// own, see text_encoding.h) and compared with an ICU collator: tertiary
// strength for case-sensitive comparisons, secondary for case-insensitive
// ones; the collators are opened at their first use. An object is
// immutable once made and may be used from any thread; CollationFor keeps
// one per name and encoding for the life of the process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_encoding.h"

namespace text {

class TCollation {
 public:
  // name: an ICU locale name ("root", "de_DE", "ru-RU"); "" means "root".
  // A name ICU has no data for orders as the root collation does (Known()
  // is then false).
  TCollation(std::string_view name, TTextEncoding encoding);
  ~TCollation();
  TCollation(const TCollation&) = delete;
  TCollation& operator=(const TCollation&) = delete;

  // -1, 0 or 1 as a is ordered before, equal to or after b.
  int Compare(std::string_view a, std::string_view b, bool caseInsensitive) const;
  // The same comparison of texts already converted by ToUtf16, for callers
  // that compare one text with many and keep the conversions.
  int CompareUtf16(std::u16string_view a, std::u16string_view b, bool caseInsensitive) const;
  // Whether comparing text with texts of the same kind needs no collator
  // (printable ASCII in the root collation), so that it costs less than
  // making the text's sort key.
  bool ComparesDirectly(std::u16string_view text) const;
  // The collation's sort key of a text, ended by its zero byte: two texts
  // compare as their sort keys do byte by byte (the key holds no other
  // zero byte).
  void SortKey(std::u16string_view text, bool caseInsensitive, std::string& key) const;
  // A text of this collation's encoding as UTF-16.
  void ToUtf16(std::string_view text, std::u16string& out) const {
    DecodeToUtf16(text, encoding_, out);
  }
  // Bytes of the first `characters` characters of text.
  std::size_t CharacterPrefix(std::string_view text, std::size_t characters) const {
    return ::text::CharacterPrefix(text, characters, encoding_);
  }
  bool SameText(std::string_view a, std::string_view b) const { return Compare(a, b, true) == 0; }

  // Whether every text that begins with prefix (UTF-16, not empty) is
  // ordered at or after prefix and before prefix followed by U+FFFF, in the
  // case-sensitive order and in the case-insensitive one, so that a range
  // of an index between the two holds every text with that beginning. It
  // holds when the collation elements of prefix begin those of every such
  // text: no contraction of the collator can take the end of prefix together
  // with what follows, the last character is no combining mark that
  // normalisation could move, and neither backwards secondary weights nor
  // numeric ordering are on. U+FFFF has the highest primary weight.
  bool PrefixRangeSafe(std::u16string_view prefix) const;
  // Whether letter case is only a tertiary difference, so that texts that
  // differ in case alone are equal case-insensitively.
  bool CaseIsTertiary() const;

  const std::string& Name() const { return name_; }
  TTextEncoding Encoding() const { return encoding_; }
  // Whether ICU has data for the name (the root collation always).
  bool Known() const;
  // ICU's version of the collator: an order made under another version may
  // differ from this one's.
  std::array<std::uint8_t, 4> Version() const;

 private:
  struct Collators;
  // The collators, opened at the first call. Texts of printable ASCII in the
  // root collation are compared without them, so a process that compares
  // only such texts never opens them.
  const Collators& Open() const;
  mutable std::once_flag opened_;
  mutable std::unique_ptr<Collators> collators_;
  std::string name_;
  TTextEncoding encoding_;
  mutable bool known_ = true;
  bool rootOrder_ = false;  // the root collation, where ASCII texts need no collator
  mutable std::once_flag contractionsMade_;
  mutable std::vector<std::u16string> contractions_;  // of the tertiary collator
};

// The collation of a name and an encoding, made at its first use and kept.
const TCollation& CollationFor(std::string_view name, TTextEncoding encoding);

// The root collation of Windows-1252 texts: the order of legacy files, and
// of names of tables, fields and indexes.
const TCollation& Collation();

}  // namespace text
