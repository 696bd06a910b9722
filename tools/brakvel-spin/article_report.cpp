/*
 * Measures the article once in either mode, because the markup check reads the forest that the
 * measuring builds and the statistics read its counts; both add to one text, and only a markup
 * problem sets the flag.
 */
#include "tools/brakvel-spin/article_report.h"

#include "spin/article_stats.h"
#include "spin/markup_check.h"

namespace spin_tool {

ArticleReport ReportOnArticle(std::string_view article, const spin::TMarkerSet& markers, bool check,
                              bool stats) {
  ArticleReport report;
  spin::ArticleStats measured;
  measured.Measure(article, markers);
  if (check) {
    for (const spin::MarkupProblem& problem :
         spin::CheckMarkup(article, measured.Forest(), markers)) {
      report.text += problem.Message() + "\n";
      report.problems = true;
    }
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
