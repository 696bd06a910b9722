#include "text/collation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/udata.h>
#include <unicode/uset.h>
#include <unicode/uvernum.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "text/root_ascii_order.h"
#include "text/windows_1252.h"

namespace text {

namespace {

// Converts into a stack buffer when the text is short (as index keys and
// filter constants are), else onto the heap: a comparison then allocates
// nothing.
class Utf16Text {
 public:
  Utf16Text(std::string_view text, TTextEncoding encoding) {
    if (text.size() * kUtf16UnitsPerByte <= kSmall) {
      data_ = small_;
      size_ = static_cast<int32_t>(DecodeToUtf16(text, encoding, small_));
      return;
    }
    DecodeToUtf16(text, encoding, large_);
    data_ = large_.data();
    size_ = static_cast<int32_t>(large_.size());
  }
  const UChar* data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  static constexpr std::size_t kSmall = 256;
  UChar small_[kSmall];
  std::u16string large_;
  const UChar* data_ = nullptr;
  int32_t size_ = 0;
};

UCollator* OpenCollator(const std::string& name, UColAttributeValue strength, bool& known) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(name == "root" ? "" : name.c_str(), &status);
  known = status != U_USING_DEFAULT_WARNING || name == "root";
  if (U_FAILURE(status)) {
    known = false;
    status = U_ZERO_ERROR;
    collator = ucol_open("", &status);
  }
  if (U_FAILURE(status) || collator == nullptr)
    throw std::runtime_error("The text collation could not be opened");
  ucol_setStrength(collator, strength);
  return collator;
}

int Sign(UCollationResult r) { return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0); }

}  // namespace

struct TCollation::Collators {
  UCollator* tertiary = nullptr;
  UCollator* secondary = nullptr;
  ~Collators() {
    if (tertiary) ucol_close(tertiary);
    if (secondary) ucol_close(secondary);
  }
};

TCollation::TCollation(std::string_view name, TTextEncoding encoding)
    : name_(name.empty() ? "root" : std::string(name)),
      encoding_(encoding),
      rootOrder_(name_ == "root") {}

const TCollation::Collators& TCollation::Open() const {
  std::call_once(opened_, [this] {
    auto collators = std::make_unique<Collators>();
    bool secondaryKnown = true;
    collators->tertiary = OpenCollator(name_, UCOL_TERTIARY, known_);
    collators->secondary = OpenCollator(name_, UCOL_SECONDARY, secondaryKnown);
    collators_ = std::move(collators);
  });
  return *collators_;
}

bool TCollation::Known() const {
  Open();
  return known_;
}

TCollation::~TCollation() = default;

int TCollation::Compare(std::string_view a, std::string_view b, bool caseInsensitive) const {
  // Printable ASCII in either encoding is the same text; the root order of
  // such texts needs no collator.
  if (rootOrder_)
    if (const std::optional<int> order = CompareRootAscii(a, b, caseInsensitive)) return *order;
  const UCollator* collator = caseInsensitive ? Open().secondary : Open().tertiary;
  // Well-formed UTF-8 (and ASCII, which is the same in either encoding)
  // decodes as ICU decodes it: the collator then reads the bytes itself.
  // Only a text with invalid bytes, or Windows-1252 letters, needs our own
  // decoding, which keeps each invalid byte a character of its own.
  const auto direct = [&](std::string_view t) {
    return encoding_ == TTextEncoding::kUtf8 ? IsValidUtf8(t) : IsAscii(t);
  };
  if (direct(a) && direct(b)) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &status);
    if (U_SUCCESS(status)) return Sign(result);
  }
  const Utf16Text ua(a, encoding_);
  const Utf16Text ub(b, encoding_);
  return Sign(ucol_strcoll(collator, ua.data(), ua.size(), ub.data(), ub.size()));
}

int TCollation::CompareUtf16(std::u16string_view a, std::u16string_view b,
                             bool caseInsensitive) const {
  if (rootOrder_)
    if (const std::optional<int> order = CompareRootAscii(a, b, caseInsensitive)) return *order;
  return Sign(ucol_strcoll(caseInsensitive ? Open().secondary : Open().tertiary, a.data(),
                           static_cast<int32_t>(a.size()), b.data(),
                           static_cast<int32_t>(b.size())));
}

bool TCollation::ComparesDirectly(std::u16string_view text) const {
  return rootOrder_ && IsRootAsciiText(text);
}

void TCollation::SortKey(std::u16string_view text, bool caseInsensitive, std::string& key) const {
  const UCollator* collator = caseInsensitive ? Open().secondary : Open().tertiary;
  if (key.size() < 64) key.resize(64);
  for (;;) {
    const int32_t length =
        ucol_getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (length <= static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(length));
      return;
    }
    key.resize(static_cast<std::size_t>(length));
  }
}

bool TCollation::PrefixRangeSafe(std::u16string_view prefix) const {
  if (prefix.empty()) return false;
  for (UCollator* collator : {Open().tertiary, Open().secondary}) {
    UErrorCode status = U_ZERO_ERROR;
    if (ucol_getAttribute(collator, UCOL_FRENCH_COLLATION, &status) != UCOL_OFF ||
        ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
        U_FAILURE(status))
      return false;
  }
  // The last character: a starter whose decomposition ends in a starter.
  std::size_t last = prefix.size() - 1;
  UChar32 c = prefix[last];
  if (last > 0 && U16_IS_TRAIL(prefix[last]) && U16_IS_LEAD(prefix[last - 1]))
    c = U16_GET_SUPPLEMENTARY(prefix[last - 1], prefix[last]);
  if (u_getCombiningClass(c) != 0 ||
      u_getIntPropertyValue(c, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) != 0)
    return false;
  std::call_once(contractionsMade_, [this] {
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucol_getContractionsAndExpansions(Open().tertiary, set, nullptr, false, &status);
    if (U_SUCCESS(status)) {
      std::u16string item(64, u'\0');
      const int32_t count = uset_getItemCount(set);
      for (int32_t i = 0; i < count; ++i) {
        UChar32 start = 0, end = 0;
        for (;;) {
          status = U_ZERO_ERROR;
          const int32_t length = uset_getItem(set, i, &start, &end, item.data(),
                                              static_cast<int32_t>(item.size()), &status);
          if (status == U_BUFFER_OVERFLOW_ERROR) {
            item.resize(static_cast<std::size_t>(length) + 1);
            continue;
          }
          if (U_SUCCESS(status) && length > 0)
            contractions_.emplace_back(item.data(), static_cast<std::size_t>(length));
          break;
        }
      }
    } else {
      contractions_.emplace_back(u"");  // unknown: nothing counts as safe
    }
    uset_close(set);
  });
  // A contraction whose beginning is an end of prefix could join it with
  // the characters that follow.
  for (const std::u16string& contraction : contractions_) {
    if (contraction.empty()) return false;
    for (std::size_t k = 1; k < contraction.size() && k <= prefix.size(); ++k)
      if (prefix.substr(prefix.size() - k) == std::u16string_view(contraction).substr(0, k))
        return false;
  }
  return true;
}

bool TCollation::CaseIsTertiary() const {
  UErrorCode status = U_ZERO_ERROR;
  return ucol_getAttribute(Open().secondary, UCOL_CASE_LEVEL, &status) == UCOL_OFF &&
         U_SUCCESS(status);
}

namespace {

// The root collation's data as ICU's collators accept it: format "UCol",
// major format version 5. Copies its data version into context.
UBool AcceptRootData(void* context, const char*, const char*, const UDataInfo* info) {
  const bool accepted = info->size >= 20 && info->isBigEndian == U_IS_BIG_ENDIAN &&
                        info->charsetFamily == U_CHARSET_FAMILY && info->dataFormat[0] == 'U' &&
                        info->dataFormat[1] == 'C' && info->dataFormat[2] == 'o' &&
                        info->dataFormat[3] == 'l' && info->formatVersion[0] == 5;
  if (accepted) std::memcpy(context, info->dataVersion, sizeof(UVersionInfo));
  return accepted;
}

// The version a root collator reports, read from the header of the root
// collation's data instead of from a collator: opening the first collator
// of a process builds the whole root collation (about a millisecond), which
// a process that compares only ASCII texts needs for nothing else. The
// collator reports the data's version with the runtime version added to its
// first byte; the collation test checks that this is what ICU's collator
// says. Empty when the data is not found in the form expected.
std::optional<std::array<std::uint8_t, 4>> RootVersionFromData() {
  UErrorCode status = U_ZERO_ERROR;
  UVersionInfo version{};
  UDataMemory* data = udata_openChoice(U_ICUDATA_NAME U_TREE_SEPARATOR_STRING "coll", "icu",
                                       "ucadata", AcceptRootData, version, &status);
  if (data != nullptr) udata_close(data);
  if (U_FAILURE(status)) return std::nullopt;
  version[0] = static_cast<std::uint8_t>(version[0] + (UCOL_RUNTIME_VERSION << 4) +
                                         (UCOL_RUNTIME_VERSION >> 4));
  return std::array<std::uint8_t, 4>{version[0], version[1], version[2], version[3]};
}

}  // namespace

std::array<std::uint8_t, 4> TCollation::Version() const {
  if (rootOrder_) {
    static const std::optional<std::array<std::uint8_t, 4>> root = RootVersionFromData();
    if (root) return *root;
  }
  UVersionInfo info;
  ucol_getVersion(Open().tertiary, info);
  return {info[0], info[1], info[2], info[3]};
}

const TCollation& CollationFor(std::string_view name, TTextEncoding encoding) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, TTextEncoding>, std::unique_ptr<TCollation>> made;
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<TCollation>& collation =
      made[{name.empty() ? "root" : std::string(name), encoding}];
  if (!collation) collation = std::make_unique<TCollation>(name, encoding);
  return *collation;
}

const TCollation& Collation() {
  static const TCollation& root = CollationFor("root", TTextEncoding::kWindows1252);
  return root;
}

}  // namespace text
