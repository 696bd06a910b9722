#include "tools/brakvel-spin/distinct_copies_run.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "spin/distinct_copies.h"
#include "spin/line_breaks.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "spin/rewrite.h"
#include "tools/brakvel-spin/copy_files.h"
#include "tools/brakvel-spin/messages.h"
#include "tools/brakvel-spin/output_encoding.h"
#include "tools/brakvel-spin/spelling_run.h"

namespace spin_tool {

namespace {

std::uint64_t FreshRunSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

std::string FormatReport(const spin::DistinctCopies& made) {
  const spin::DifferenceSummary summary = spin::SummariseDifferences(made.differences);
  std::string text = "copies " + std::to_string(made.copies.size()) + "\n";
  if (summary.pairs == 0) return text + "no pairs to compare\n";
  char line[160];
  std::snprintf(line, sizeof line,
                "smallest difference %.4f\nmean difference %.4f\nmost similar copies %d and %d\n",
                summary.smallest, summary.mean, summary.first, summary.second);
  return text + line;
}

void Print(std::FILE* stream, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0) {
    throw IoError(kMsgCannotWriteOutput);
  }
}

}  // namespace

int WriteDistinctCopies(const SpinOptions& options, const std::string& article) {
  const spin::TMarkerSet markers = spin::MarkerStyle(options.style);
  const double minDifference = options.minDifference.value_or(0.0);
  // Saved copies are checked for spelling; a copy on standard output is not.
  const std::unique_ptr<spelling::SpellChecker> speller =
      options.outDir ? OpenSpelling(options) : nullptr;
  CopySpelling spelling(speller.get());
  auto draw = [&](std::uint64_t seed) {
    spin::SeedRandom(seed);
    std::vector<spin::ChoiceSpan> spans;
    return spin::RewriteArticle(article, markers, spans);
  };
  auto keep = [&](int number, const std::string& copy) {
    if (options.outDir) {
      const std::filesystem::path path = CopyPath(*options.outDir, options.prefix, number);
      WriteFileReplacing(path, Encode(spin::WithCrLfLines(copy), options.encoding));
      Print(stdout, path.string() + "\n");
      spelling.Note(copy);
    } else {
      Print(stdout, Encode(copy, options.encoding));
    }
  };
  const spin::DistinctCopies made = spin::MakeDistinctCopies(
      options.count, minDifference, options.seed ? *options.seed : FreshRunSeed(), draw, keep);

  if (options.report) Print(options.outDir ? stdout : stderr, FormatReport(made));
  Print(stderr, spelling.Report());
  if (made.copies.size() < static_cast<std::size_t>(options.count)) {
    fmt::print(stderr, kMsgFewerDistinctCopies, made.copies.size(), options.count,
               options.minDifferenceText);
    return 3;
  }
  return 0;
}

}  // namespace spin_tool
