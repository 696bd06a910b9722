/*
 * Builds the text of both report modes in one string and leaves printing to the caller. The
 * article is measured first, because the markup check works on the forest that measuring leaves
 * behind. Markup problems and misspellings are gathered as offsets with a description, put in text
 * order, and only then turned into lines and columns in a single call.
 */
#include "tools/brakvel-spin/article_report.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "spelling/spell_checker.h"
#include "spin/article_stats.h"
#include "spin/markup_check.h"
#include "spin/text_place.h"

namespace spin_tool {
namespace {

// One line of --check: where it stands and what it says after the place.
struct Finding {
  std::size_t offset;
  std::string description;
};

}  // namespace

ArticleReport ReportOnArticle(std::string_view article, const spin::TMarkerSet& markers, bool check,
                              bool stats, spelling::SpellChecker* speller) {
  ArticleReport report;
  spin::ArticleStats measured;
  measured.Measure(article, markers);
  if (check) {
    std::vector<Finding> findings;
    for (const spin::MarkupProblem& problem :
         spin::CheckMarkup(article, measured.Forest(), markers)) {
      findings.push_back({problem.offset, problem.Description()});
    }
    if (speller) {
      for (const spelling::TextWord& word : speller->Misspellings(article, markers)) {
        findings.push_back(
            {word.offset,
             "misspelt '" + std::string(article.substr(word.offset, word.length)) + "'"});
      }
    }
    // Words were appended after all markup problems, so this sort interleaves them; being stable,
    // it keeps a markup problem ahead of a word at the same offset.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    std::vector<std::size_t> offsets;
    offsets.reserve(findings.size());
    // Copied after the sort, so that places[i] belongs to findings[i].
    for (const Finding& f : findings) offsets.push_back(f.offset);
    const std::vector<spin::TextPlace> places = spin::PlacesOf(article, offsets);
    for (std::size_t i = 0; i < findings.size(); ++i) {
      report.text += std::to_string(places[i].line) + ":" + std::to_string(places[i].column) +
                     ": " + findings[i].description + "\n";
    }
    // Only findings set the flag; --stats alone leaves it false.
    report.problems = !findings.empty();
  }
  if (stats) {
    report.text += "groups " + std::to_string(measured.Groups()) + "\n";
    report.text += "nested " + std::to_string(measured.Nested()) + "\n";
    report.text += "deepest " + std::to_string(measured.Deepest()) + "\n";
    report.text += "copies " + measured.Copies().ToString() + "\n";
  }
  return report;
}

}  // namespace spin_tool
