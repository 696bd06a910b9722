/*
 * Looks words up in a ThesaurusAccess and shapes the results for display. LookupSynonyms moves the
 * thesaurus to a matching entry, splits its memo with SplitMemoLines and fills a SynonymLookup,
 * whose synonyms suit FormatSynonyms and which HeadwordLine reads. LookupSenses is a separate path
 * that has the lower-case retry but no shortening. The searches share the position of the
 * thesaurus, so Synonyms must be read before another search moves it.
 */
#include "thesaurus/thesaurus_lookup.h"

#include <algorithm>

#include "spin/char_case.h"
#include "spin/string_manager.h"
#include "spin/utf8.h"
#include "spin/variation.h"
#include "text/ascii_case.h"

namespace thesaurus {

namespace {

// Words of any script: the first character as a capital, or every character
// in lower case (Unicode case; the code page's own on its letters).
void UpperFirst(std::string& text) {
  if (!text.empty()) spin::StringManager().UpperChar(text, 1);
}

std::string Lower(std::string_view text) {
  std::string out;
  // Most words are ASCII: cased byte by byte, without decoding them.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.assign(text);
    for (char& c : out) c = text::AsciiLower(c);
    return out;
  }
  for (char32_t c : spin::ToUtf32(text)) spin::AppendUtf8(out, spin::LowerCase(c));
  return out;
}

}  // namespace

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
    // CR LF counts as one break: in "a\r\nb" the break is at 1 and the next line starts at 3. Two
    // breaks in a row still give an empty line between them.
    start = end + ((memo[end] == '\r' && end + 1 < memo.size() && memo[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

bool LookupSynonyms(ThesaurusAccess& thesaurus, std::string word, bool nearest,
                    SynonymLookup& result) {
  result = {};
  std::string suffix;
  // Noted now, because word may be replaced by its lower-case form below.
  const bool capital = spin::StartsWithCapital(word);
  bool found = thesaurus.FindByValues(word);
  if (!found) {
    std::string lower = Lower(word);
    if (lower != word) found = thesaurus.FindByValues(lower);
    // Replaced even when nothing was found, so shortening goes on from the lower-case word.
    word = std::move(lower);
  }
  if (nearest && !found && !word.empty()) {
    do {  // one character at a time, never part of one
      const std::size_t last = spin::PreviousCharStart(word, word.size());
      // The dropped character goes in front of those dropped before, keeping their order: "walked"
      // becomes "walke" and "d", then "walk" and "ed", which gives the headword "walk(ed)".
      suffix.insert(0, word, last);
      word.resize(last);
      found = thesaurus.FindByValues(word);
    } while (!found && spin::CharCount(word) >= 3);
  }
  // The last search was the one that found word: the thesaurus is on it.
  if (found) result.synonyms = SplitMemoLines(thesaurus.Synonyms());
  if (capital)
    for (std::string& entry : result.synonyms) UpperFirst(entry);
  if (!suffix.empty()) suffix = "(" + suffix + ")";
  result.headword = word + suffix;
  if (capital) UpperFirst(result.headword);
  // False also for a word that was found but has an empty memo; the headword is set in either
  // case.
  return !result.synonyms.empty();
}

std::vector<Sense> LookupSenses(ThesaurusAccess& thesaurus, const std::string& word) {
  if (!thesaurus.HasSenses()) return {};
  std::string memo;
  // The word as written decides once FindSenses succeeds: its memo is returned even if it parses
  // to no senses, without the lower-case retry.
  if (thesaurus.MayFindSenses(word) && thesaurus.FindSenses(word, memo)) return ParseSenses(memo);
  const std::string lower = Lower(word);
  if (lower != word && thesaurus.MayFindSenses(lower) && thesaurus.FindSenses(lower, memo)) {
    return ParseSenses(memo);
  }
  return {};
}

std::string FormatSynonyms(std::vector<std::string>& synonyms, bool asList,
                           const TextOrder& order) {
  // Stable, so entries that differ only in case keep the order they came in.
  std::stable_sort(synonyms.begin(), synonyms.end(),
                   [&](const std::string& a, const std::string& b) { return order(a, b) < 0; });
  std::string text;
  for (const std::string& entry : synonyms) text += entry + (asList ? "\r\n" : " , ");
  // Removes the last " , ", three characters; a list keeps its final CR LF.
  if (!asList && !text.empty()) text.resize(text.size() - 3);
  return text;
}

std::string HeadwordLine(const SynonymLookup& lookup) {
  if (lookup.synonyms.empty()) return {};
  const std::string& h = lookup.headword;
  // Compared as unsigned bytes, because those of non-ASCII characters are negative where char is
  // signed and would be trimmed. A headword of blanks alone gives an empty line.
  std::size_t first = 0, last = h.size();
  while (first < last && static_cast<unsigned char>(h[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(h[last - 1]) <= ' ') --last;
  return h.substr(first, last - first);
}

}  // namespace thesaurus
