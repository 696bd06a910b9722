/*
 * Looks a word up in a thesaurus and turns the outcome into display text. LookupSynonyms tries the
 * word, then shorter beginnings of it if asked, and splits the memo it finds into entries through
 * SplitMemoLines. FormatSynonyms and HeadwordLine then render the entries and the matched word.
 * Cuts fall on whole UTF-8 characters, so shortening never leaves a broken sequence.
 */
#include "app/thesaurus_lookup.h"

#include <algorithm>

#include "spin/variation.h"
#include "talcdb/filter/text_case.h"
#include "talcdb/format/text_encoding.h"

namespace app {

namespace {

// The UTF-8 text with its first character in upper case.
void UpperFirst(std::string& text) {
  if (!text.empty()) text = talcdb::UpperFirstCharacter(text);
}

// Bytes of the last UTF-8 character of a text.
std::size_t LastCharacterSize(const std::string& text) {
  // Counts back over continuation bytes: for C3 A9, A9 is one, so n becomes 2 and C3 ends the
  // loop. Empty text also gives 1, so callers must rule it out first.
  std::size_t n = 1;
  while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80)
    ++n;
  return n;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

}  // namespace

// Blank lines inside the memo are kept, but a final break adds no entry: "a\r\n\r\nb\r\n" gives
// "a", "" and "b".
std::vector<std::string> SplitMemoLines(std::string_view memo) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < memo.size()) {
    std::size_t end = memo.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(memo.substr(start));
      break;
    }
    lines.emplace_back(memo.substr(start, end - start));
    start = end + ((memo[end] == '\r' && end + 1 < memo.size() && memo[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

bool LookupSynonyms(ThesaurusAccess& thesaurus, std::string word, bool nearest,
                    SynonymLookup& result) {
  result = {};
  std::string suffix;
  const bool capital = talcdb::StartsWithCapital(word);
  // The spelling as given wins; only if it is missing is the ASCII lower-case form used from here
  // on.
  if (!thesaurus.FindByValues(word)) word = AsciiLower(word);
  bool found = thesaurus.FindByValues(word);
  if (nearest && !found && !word.empty()) {
    // Moves one character at a time from word to suffix, so "cats" matching at "cat" yields the
    // headword "cat(s)". The count is checked after the search, so a two-character beginning is
    // still tried.
    do {
      const std::size_t last = LastCharacterSize(word);
      suffix.insert(0, word, word.size() - last, last);
      word.resize(word.size() - last);
      found = thesaurus.FindByValues(word);
    } while (!found && talcdb::CharacterCount(word, talcdb::TTextEncoding::kUtf8) >= 3);
  }
  if (found && thesaurus.FindByValues(word)) result.synonyms = SplitMemoLines(thesaurus.Synonyms());
  if (capital)
    for (std::string& entry : result.synonyms)
      UpperFirst(entry);
  if (!suffix.empty()) suffix = "(" + suffix + ")";
  result.headword = word + suffix;
  if (capital) UpperFirst(result.headword);
  return !result.synonyms.empty();
}

std::string FormatSynonyms(std::vector<std::string>& synonyms, bool asList,
                           const TextOrder& order) {
  // Reorders the caller's vector too; entries that compare equal keep their order.
  std::stable_sort(synonyms.begin(), synonyms.end(),
                   [&](const std::string& a, const std::string& b) { return order(a, b) < 0; });
  std::string text;
  for (const std::string& entry : synonyms) text += entry + (asList ? "\r\n" : " , ");
  if (!asList && !text.empty()) text.resize(text.size() - 3);
  return text;
}

std::string HeadwordLine(const SynonymLookup& lookup) {
  if (lookup.synonyms.empty()) return {};
  const std::string& h = lookup.headword;
  std::size_t first = 0, last = h.size();
  while (first < last && static_cast<unsigned char>(h[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(h[last - 1]) <= ' ') --last;
  return h.substr(first, last - first);
}

}  // namespace app
