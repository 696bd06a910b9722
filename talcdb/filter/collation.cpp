/*
 * Orders texts with two ICU collators per TCollation, one that heeds case and one that ignores it.
 * Compare converts both texts on each call; callers with many comparisons can convert once with
 * ToUtf16 and go on with CompareUtf16 or SortKey. Collation() shares one object whose locale comes
 * from the environment.
 */
#include "talcdb/filter/collation.h"

#include <unicode/ucol.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace talcdb {

namespace {

// Code points of bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Converts into a stack buffer when the text is short, else onto the heap.
class Utf16Text {
 public:
  explicit Utf16Text(std::string_view text) {
    UChar* out = small_;
    // Each byte becomes one code unit, so the size is known beforehand: 128 bytes still fit on the
    // stack, 129 go to the heap.
    if (text.size() > sizeof(small_) / sizeof(small_[0])) {
      large_.resize(text.size());
      out = large_.data();
    }
    for (std::size_t i = 0; i < text.size(); ++i)
      out[i] = static_cast<UChar>(Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
    // For short texts this points into the object itself, so a copied Utf16Text would refer to the
    // original's buffer.
    data_ = out;
    size_ = static_cast<int32_t>(text.size());
  }
  const UChar* data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  UChar small_[128];
  std::vector<UChar> large_;
  const UChar* data_ = nullptr;
  int32_t size_ = 0;
};

UCollator* OpenCollator(const std::string& locale, UColAttributeValue strength) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(locale.c_str(), &status);
  if (U_FAILURE(status)) {
    // ICU calls return at once when handed a failed status, so it is reset before the root locale
    // is tried.
    status = U_ZERO_ERROR;
    collator = ucol_open("", &status);
  }
  if (U_FAILURE(status) || collator == nullptr)
    throw std::runtime_error("The text collation could not be opened");
  // Tertiary strength tells "a" from "A"; secondary ignores case but still tells accents apart.
  ucol_setStrength(collator, strength);
  return collator;
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char c) {
  // Byte 0x80 takes entry 0, the euro sign 0x20AC.
  if (c >= 0x80 && c <= 0x9F) return kHighControls[c - 0x80];
  return c;
}

struct TCollation::Collators {
  UCollator* tertiary = nullptr;
  UCollator* secondary = nullptr;
  // Closes whichever collators were opened, also when opening the second one throws in the
  // TCollation constructor.
  ~Collators() {
    if (tertiary) ucol_close(tertiary);
    if (secondary) ucol_close(secondary);
  }
};

TCollation::TCollation(std::string_view locale) : collators_(std::make_unique<Collators>()) {
  std::string name(locale);
  // POSIX names carry a code set and a modifier ICU does not need.
  name = name.substr(0, name.find_first_of(".@"));
  // "C.UTF-8" has already been cut to "C" here, so it means the root locale too.
  if (name == "C" || name == "POSIX") name.clear();
  locale_ = name;
  collators_->tertiary = OpenCollator(locale_, UCOL_TERTIARY);
  collators_->secondary = OpenCollator(locale_, UCOL_SECONDARY);
}

// Defined here because the unique_ptr needs the complete Collators type to delete it.
TCollation::~TCollation() = default;

int TCollation::Compare(std::string_view a, std::string_view b, bool caseInsensitive) const {
  Utf16Text ua(a);
  Utf16Text ub(b);
  UCollationResult r = ucol_strcoll(caseInsensitive ? collators_->secondary : collators_->tertiary,
                                    ua.data(), ua.size(), ub.data(), ub.size());
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int TCollation::CompareUtf16(std::u16string_view a, std::u16string_view b,
                             bool caseInsensitive) const {
  UCollationResult r = ucol_strcoll(caseInsensitive ? collators_->secondary : collators_->tertiary,
                                    a.data(), static_cast<int32_t>(a.size()), b.data(),
                                    static_cast<int32_t>(b.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void TCollation::SortKey(std::u16string_view text, bool caseInsensitive, std::string& key) const {
  const UCollator* collator = caseInsensitive ? collators_->secondary : collators_->tertiary;
  // The caller's string doubles as the work buffer, so reusing one string over many calls saves
  // allocations.
  if (key.size() < 64) key.resize(64);
  for (;;) {
    const int32_t length =
        ucol_getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // ICU returns the length needed, zero byte included, even when the buffer is too small. A
    // 100-byte key fails to fit in 64, the string grows to 100, and the second round succeeds.
    if (length <= static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(length));
      return;
    }
    key.resize(static_cast<std::size_t>(length));
  }
}

void ToUtf16(std::string_view text, std::u16string& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
}

std::string EnvironmentCollationLocale() {
  // The first variable that is set and not empty wins, so LC_ALL overrides the other two.
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

const TCollation& Collation() {
  // Built once, even when threads race for the first call; later changes to the environment have
  // no effect.
  static const TCollation collation(EnvironmentCollationLocale());
  return collation;
}

}  // namespace talcdb
