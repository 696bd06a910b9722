/*
 * Runs the making of distinct copies by handing the maker two callbacks: draw turns a seed into a
 * candidate, and keep writes out a copy that was accepted. Progress and the spelling count are fed
 * from keep, so rejected candidates reach neither. When the maker returns, the progress line is
 * wiped before the report, the spelling result and any shortage message are printed.
 */
#include "tools/brakvel-spin/distinct_copies_run.h"

#include <unistd.h>

#include <chrono>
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
  // Two draws fill the high and low 32 bits; the widening comes before the shift, since shifting a
  // 32-bit value by 32 is undefined.
  return (std::uint64_t{device()} << 32) ^ device();
}

std::string FormatReport(const spin::DistinctCopies& made) {
  const spin::DifferenceSummary& summary = made.summary;
  std::string text = "copies " + std::to_string(made.made) + "\n";
  // A single copy, for instance, has no pair, so there is no difference or most similar pair to
  // print.
  if (summary.pairs == 0) return text + "no pairs to compare\n";
  char line[160];
  std::snprintf(line, sizeof line,
                "smallest difference %.4f\nmean difference %.4f\nmost similar copies %d and %d\n",
                summary.smallest, summary.mean, summary.first, summary.second);
  return text + line;
}

void Print(std::FILE* stream, const std::string& text) {
  // Flushed on each call, so a write error surfaces at the copy or name it concerns, not at exit.
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0) {
    throw IoError(kMsgCannotWriteOutput);
  }
}

// "made K of C copies" on one line of a terminal's standard error, from the
// first second of a run on and at most five times a second; wiped at the end.
class Progress {
 public:
  explicit Progress(int count) : count_(count), shown_(::isatty(STDERR_FILENO) == 1) {}
  ~Progress() { Done(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Runs again from the destructor, which also wipes the line when an exception ends the run;
  // clearing written_ makes the second call do nothing.
  void Done() {
    if (written_) std::fputs("\r\x1b[K", stderr);
    written_ = false;
  }

  void Made(int number) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // With calls at 0.9, 1.1, 1.2 and 1.3 s, only those at 1.1 and 1.3 s print. last_ starts at
    // the clock's epoch, so it does not normally delay the first line.
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200)) {
      return;
    }
    last_ = now;
    written_ = true;
    fmt::print(stderr, kMsgDistinctProgress, number, count_);
    std::fflush(stderr);
  }

 private:
  int count_;
  bool shown_;
  bool written_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

int WriteDistinctCopies(const SpinOptions& options, const std::string& article) {
  const spin::TMarkerSet markers = spin::MarkerStyle(options.style);
  const double minDifference = options.minDifference.value_or(0.0);
  // Saved copies are checked for spelling; a copy on standard output is not.
  const std::unique_ptr<spelling::SpellChecker> speller =
      options.outDir ? OpenSpelling(options) : nullptr;
  CopySpelling spelling(speller.get());
  auto draw = [&](std::uint64_t seed) {
    // Seeded anew for each candidate, so that a copy depends on its own seed and not on how many
    // were drawn before.
    spin::SeedRandom(seed);
    std::vector<spin::ChoiceSpan> spans;
    return spin::RewriteArticle(article, markers, spans);
  };
  Progress progress(options.count);
  auto keep = [&](int number, const std::string& copy) {
    progress.Made(number);
    if (options.outDir) {
      const std::filesystem::path path = CopyPath(*options.outDir, options.prefix, number);
      // Encoded before a file is touched, so an error here leaves nothing under this number.
      const std::string bytes = Encode(spin::WithCrLfLines(copy), options.encoding);
      if (options.force) {
        WriteFileReplacing(path, bytes);
      } else {
        WriteNewFile(path, bytes);
      }
      // Printed after the write returns, so a listed name is a file already in place.
      Print(stdout, path.string() + "\n");
      spelling.Note(copy);
    } else {
      Print(stdout, Encode(copy, options.encoding));
    }
  };
  const spin::DistinctCopies made = spin::MakeDistinctCopies(
      options.count, minDifference, options.seed ? *options.seed : FreshRunSeed(), draw, keep);
  progress.Done();

  // Without --out the copies themselves are on standard output, so the report goes to standard
  // error to stay out of them.
  if (options.report) Print(options.outDir ? stdout : stderr, FormatReport(made));
  Print(stderr, spelling.Report());
  if (made.made < options.count) {
    fmt::print(stderr, kMsgFewerDistinctCopies, made.made, options.count,
               options.minDifferenceText);
    return 3;
  }
  return 0;
}

}  // namespace spin_tool
