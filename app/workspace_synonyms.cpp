// Showing the synonyms of the text under the caret in the synonym view.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "app/thesaurus_lookup.h"
#include "app/workspace.h"
#include "spin/ansi_case.h"

namespace app {

namespace {

// Without regard to case, by the code page's upper-case forms.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(spin::AnsiUpper(a[i]));
    const auto y = static_cast<unsigned char>(spin::AnsiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

void Workspace::ShowSynonyms(const std::string& word) {
  SynonymLookup found;
  LookupSynonyms(thesaurus_, word, view_.show_nearest, found);
  synonym_list_ = std::move(found.synonyms);
  headword_ = std::move(found.headword);
  synonyms_.Clear();
  synonyms_.SetText(FormatSynonyms(synonym_list_, view_.show_as_list, CompareIgnoringCase));
  if (synonym_list_.empty()) return;
  // The headword as the first line, bold, italic and underlined.
  const std::string line = HeadwordLine(SynonymLookup{synonym_list_, headword_});
  synonyms_.InsertLine(0, line);
  synonyms_.Select(0, static_cast<int>(line.size()));
  synonyms_.SetSelBold(true);
  synonyms_.SetSelItalic(true);
  synonyms_.SetSelUnderline(true);
}

}  // namespace app
