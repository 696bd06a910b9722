#include "app/thesaurus_lookup.h"

#include <algorithm>

#include "spin/ansi_case.h"
#include "spin/variation.h"

namespace app {

namespace {

char AsciiUpperFirst(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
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
    start = end + ((memo[end] == '\r' && end + 1 < memo.size() && memo[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

bool LookupSynonyms(ThesaurusAccess& thesaurus, std::string word, bool nearest,
                    SynonymLookup& result) {
  result = {};
  std::string suffix;
  const bool capital = spin::StartsWithCapital(word);
  if (!thesaurus.FindByValues(word)) word = AsciiLower(word);
  bool found = thesaurus.FindByValues(word);
  if (nearest && !found && !word.empty()) {
    do {
      suffix.insert(suffix.begin(), word.back());
      word.pop_back();
      found = thesaurus.FindByValues(word);
    } while (!found && word.size() >= 3);
  }
  if (found && thesaurus.FindByValues(word)) result.synonyms = SplitMemoLines(thesaurus.Synonyms());
  if (capital)
    for (std::string& entry : result.synonyms)
      if (!entry.empty()) entry.front() = AsciiUpperFirst(entry.front());
  if (!suffix.empty()) suffix = "(" + suffix + ")";
  result.headword = word + suffix;
  if (capital && !result.headword.empty())
    result.headword.front() = AsciiUpperFirst(result.headword.front());
  return !result.synonyms.empty();
}

std::string FormatSynonyms(std::vector<std::string>& synonyms, bool asList,
                           const TextOrder& order) {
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
