// The root collation's order of printable ASCII texts, without the collator.
//
// Most texts a thesaurus compares (its headwords, the constants of a filter)
// are plain ASCII. In the root collation each printable ASCII character
// (U+0020 to U+007E) has a primary weight of its own, shared only by the
// two cases of a letter; none begins a contraction or expands; all have the
// common secondary weight; and a capital letter differs from its small one
// at the tertiary level, small first. So two such texts compare as their
// primary ranks do, position by position, a text before any longer text it
// begins; at tertiary strength texts equal so far differ at the first letter
// whose case differs. This is the order ICU's root collator gives at
// tertiary and at secondary strength (root_ascii_order_test checks it over
// every character and many texts).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// -1, 0 or 1 as the root collation orders a before, equal to or after b
// (case-insensitively: at secondary strength), when both hold printable
// ASCII characters only; nullopt when either holds anything else.
std::optional<int> CompareRootAscii(std::string_view a, std::string_view b, bool caseInsensitive);
std::optional<int> CompareRootAscii(std::u16string_view a, std::u16string_view b,
                                    bool caseInsensitive);
// Whether text holds printable ASCII characters only, so that
// CompareRootAscii orders it.
bool IsRootAsciiText(std::u16string_view text);
// For a text that IsRootAsciiText: the primary ranks of its first
// kRootAsciiHeadCharacters characters (0 past its end), 7 bits each, as one
// number. Two such texts whose heads differ compare as their heads do, at
// either strength: the first primary difference, or the end of the shorter
// text, lies within those characters. Equal heads decide nothing.
inline constexpr std::size_t kRootAsciiHeadCharacters = 9;
std::uint64_t RootAsciiHead(std::u16string_view text);

}  // namespace text
