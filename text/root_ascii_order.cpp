/*
 * Compares texts by looking their characters up in a 128-entry rank table built at compile time.
 * Both public comparisons run one template, so narrow and UTF-16 texts follow the same rules, and
 * a character without a rank ends the comparison with nullopt. RootAsciiHead packs ranks from the
 * same table, which keeps its order in step with the comparison's.
 */
#include "text/root_ascii_order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text {

namespace {

// The printable ASCII characters in the root collation's primary order; a
// capital letter ranks with its small one.
constexpr std::string_view kRootOrder =
    " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";

struct TRank {
  std::uint8_t primary = 0;  // 0: not a printable ASCII character
  bool capital = false;
};

constexpr std::array<TRank, 128> MakeRanks() {
  std::array<TRank, 128> ranks{};
  for (std::size_t i = 0; i < kRootOrder.size(); ++i) {
    const auto c = static_cast<unsigned char>(kRootOrder[i]);
    // One is added so that 0 stays free to mean no rank: the space gets 1, and 'a' at index 43
    // gets 44, which 'A' shares.
    ranks[c].primary = static_cast<std::uint8_t>(i + 1);
    if (c >= 'a' && c <= 'z') ranks[c - 'a' + 'A'] = {static_cast<std::uint8_t>(i + 1), true};
  }
  return ranks;
}

constexpr std::array<TRank, 128> kRanks = MakeRanks();
static_assert(kRootOrder.size() == 0x7F - 0x20 - 26, "every printable character, letters once");

template <typename Char>
const TRank* RankOf(Char c) {
  // Where char is signed, byte 0xE9 is negative; made unsigned it is 233 and fails the range
  // check.
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  if (code >= kRanks.size() || kRanks[code].primary == 0) return nullptr;
  return &kRanks[code];
}

template <typename Char>
std::optional<int> Compare(std::basic_string_view<Char> a, std::basic_string_view<Char> b,
                           bool caseInsensitive) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  int primary = 0;
  int tertiary = 0;
  for (std::size_t i = 0; i < common; ++i) {
    const TRank* ra = RankOf(a[i]);
    const TRank* rb = RankOf(b[i]);
    if (ra == nullptr || rb == nullptr) return std::nullopt;
    // Only the first difference counts, yet the loop runs on, because a later unranked character
    // must still give nullopt.
    if (primary == 0 && ra->primary != rb->primary) primary = ra->primary < rb->primary ? -1 : 1;
    if (tertiary == 0 && ra->capital != rb->capital) tertiary = ra->capital ? 1 : -1;
  }
  // The rest of the longer text must qualify too.
  const std::basic_string_view<Char> longer = a.size() > b.size() ? a : b;
  for (std::size_t i = common; i < longer.size(); ++i)
    if (RankOf(longer[i]) == nullptr) return std::nullopt;
  if (primary != 0) return primary;
  // Length is weighed before case: "A" comes before "ab" despite its capital.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return caseInsensitive ? 0 : tertiary;
}

}  // namespace

bool IsRootAsciiText(std::u16string_view text) {
  for (const char16_t c : text)
    if (RankOf(c) == nullptr) return false;
  return true;
}

std::uint64_t RootAsciiHead(std::u16string_view text) {
  // Ranks reach 69, so 7 bits hold one, and nine take 63 bits.
  static_assert(kRootOrder.size() < 128 && kRootAsciiHeadCharacters * 7 <= 64);
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kRootAsciiHeadCharacters; ++i) {
    head <<= 7;
    // The rank is read without a null check, so text must have passed IsRootAsciiText.
    if (i < text.size()) head |= RankOf(text[i])->primary;
  }
  return head;
}

std::optional<int> CompareRootAscii(std::string_view a, std::string_view b, bool caseInsensitive) {
  return Compare(a, b, caseInsensitive);
}

std::optional<int> CompareRootAscii(std::u16string_view a, std::u16string_view b,
                                    bool caseInsensitive) {
  return Compare(a, b, caseInsensitive);
}

}  // namespace text
