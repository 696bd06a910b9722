// brakvel-spin: rewrites an article with spin markup, for scripts and for
// users who want copies without the window. Exit status 0 on success, 1 when
// a file cannot be read or written, 2 for a wrong command line; --check exits
// with 1 when the article has markup problems or misspelt words;
// --min-difference exits with 3 when it cannot make as many copies as asked.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brakvel/version.h"
#include "spin/copy_seed.h"
#include "spin/line_breaks.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "spin/rewrite.h"
#include "text/file_text.h"
#include "thesaurus/thesaurus_folders.h"
#include "thesaurus/thesaurus_listing.h"
#include "tools/brakvel-spin/article_report.h"
#include "tools/brakvel-spin/auto_spin_run.h"
#include "tools/brakvel-spin/copy_files.h"
#include "tools/brakvel-spin/distinct_copies_run.h"
#include "tools/brakvel-spin/help_text.h"
#include "tools/brakvel-spin/messages.h"
#include "tools/brakvel-spin/output_folder.h"
#include "tools/brakvel-spin/spelling_run.h"
#include "tools/brakvel-spin/spin_options.h"

namespace {

// Prints the message on standard error and hands the status back, so that a handler can do both in
// one return. The newline is added here; callers pass none.
int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "brakvel-spin: %s\n", message.c_str());
  return status;
}

// Answers --check and --stats. The dictionary is opened for --check alone, so --stats by itself
// runs even where --lang names a language that has none.
int Report(const spin_tool::SpinOptions& options, const std::string& article) {
  const std::unique_ptr<spelling::SpellChecker> speller =
      options.check ? spin_tool::OpenSpelling(options) : nullptr;
  const spin_tool::ArticleReport report = spin_tool::ReportOnArticle(
      article, spin::MarkerStyle(options.style), options.check, options.stats, speller.get());
  // A short fwrite shows some failures, but buffered text may fail only when it is flushed, so
  // both results are tested. The error leaves through main with status 1, the same number that
  // found problems give.
  if (std::fwrite(report.text.data(), 1, report.text.size(), stdout) != report.text.size() ||
      std::fflush(stdout) != 0) {
    throw spin_tool::IoError(spin_tool::kMsgCannotWriteOutput);
  }
  return report.problems ? 1 : 0;
}

// Reads and decodes the article once, then takes the first mode that fits: report, --auto,
// distinct copies, copies in a folder, or a copy on standard output. ParseSpinOptions has already
// refused calls that mix modes which exclude each other, so the order of these tests decides
// nothing for the user.
int Run(const spin_tool::SpinOptions& options) {
  // UTF-8 when the bytes are, else Windows-1252; copies keep every character.
  const text::FileText file = text::DecodeFileText(spin_tool::ReadArticle(options.input));
  // A doubtful encoding gives a warning and the run goes on. It goes to standard error so that it
  // cannot mix with a copy or a report on standard output.
  if (file.doubtful) {
    const std::string name = options.input == "-" ? "standard input" : "'" + options.input + "'";
    fmt::print(stderr, spin_tool::kMsgDoubtfulText, name,
               file.encoding == text::FileTextEncoding::kUtf16 ? "UTF-16" : "Windows-1252");
  }
  const std::string& article = file.text;
  if (options.check || options.stats) return Report(options, article);
  if (options.autoThesaurus) return spin_tool::PrintAutoSpun(options, article);
  // Comes before the folder is prepared, so an article that is refused here leaves no new folder
  // behind.
  spin_tool::CheckEncodable(article, options.encoding);
  if (options.outDir) {
    spin_tool::PrepareOutputFolder(*options.outDir);
    if (!options.force) {
      spin_tool::RefuseExistingCopies(*options.outDir, options.prefix, options.count);
    }
  }
  // The marker set is shared state and must be set before a copy is made: the standard output loop
  // below calls RewriteArticle without naming one.
  spin::CurrentMarkers() = spin::MarkerStyle(options.style);
  if (options.minDifference || options.report) {
    return spin_tool::WriteDistinctCopies(options, article);
  }
  // With a seed every copy draws from its own seed, so copy k does not depend on --count.
  if (!options.seed) spin::SeedRandomFromClock();
  // Must run before each rewrite. With --seed 5 and --count 3 the copies start from CopySeed(5,
  // 1), CopySeed(5, 2) and CopySeed(5, 3).
  auto startCopy = [&options](int number) {
    if (options.seed) spin::SeedRandom(spin::CopySeed(*options.seed, number));
  };

  if (options.outDir) {
    // Nothing of a copy outlives its file: memory stays the same for any count.
    std::vector<spin::ChoiceSpan> spans;
    // Opened before the loop, because a --lang without a dictionary throws and should do so before
    // the first copy is written.
    const std::unique_ptr<spelling::SpellChecker> speller = spin_tool::OpenSpelling(options);
    spin_tool::CopySpelling spelling(speller.get());
    for (int i = 1; i <= options.count; ++i) {
      startCopy(i);
      spans.clear();
      const std::string copy = spin::RewriteArticle(article, spin::CurrentMarkers(), spans);
      const std::filesystem::path path = spin_tool::CopyPath(*options.outDir, options.prefix, i);
      // The line breaks and the encoding are changed only in the bytes for the file; `copy` stays
      // as it was for spelling.Note below.
      const std::string bytes = spin_tool::Encode(spin::WithCrLfLines(copy), options.encoding);
      if (options.force) {
        spin_tool::WriteFileReplacing(path, bytes);
      } else {
        spin_tool::WriteNewFile(path, bytes);
      }
      // Printed after the write has returned, so a copy whose write throws is not listed.
      std::printf("%s\n", path.c_str());
      spelling.Note(copy);
    }
    if (std::fflush(stdout) != 0) {
      throw spin_tool::IoError(spin_tool::kMsgCannotWriteList);
    }
    // Misspelt words in copies are only a notice on standard error; the status stays 0, unlike
    // with --check.
    std::fputs(spelling.Report().c_str(), stderr);
    return 0;
  }
  // A --count above 1 without --out was refused while parsing. A count of 0 writes nothing and
  // still ends with 0.
  for (int i = 1; i <= options.count; ++i) {
    startCopy(i);
    // Emptied first, so that the spans printed for --spans belong to this copy.
    spin::ChoiceSpans().clear();
    const std::string copy = spin_tool::Encode(spin::RewriteArticle(article), options.encoding);
    if (std::fwrite(copy.data(), 1, copy.size(), stdout) != copy.size() ||
        std::fflush(stdout) != 0) {
      throw spin_tool::IoError(spin_tool::kMsgCannotWriteCopy);
    }
    if (options.spans) {
      for (const spin::ChoiceSpan& span : spin::ChoiceSpans()) {
        std::fprintf(stderr, "%s\n", span.ToString().c_str());
      }
    }
  }
  return 0;
}

}  // namespace

// Turns each outcome into an exit status. The handlers are tried from the top, so the general one
// must stay last; it also takes an EncodingError, which ends with 1.
int main(int argc, char** argv) {
  try {
    const spin_tool::SpinOptions options =
        spin_tool::ParseSpinOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Parsing comes first, so a wrong option beside --help is still an error. When both are given,
    // --help wins over --version.
    if (options.help || options.version) {
      const std::string text =
          options.help ? spin_tool::HelpText() : brakvel::VersionText("brakvel-spin");
      std::fwrite(text.data(), 1, text.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.listThesauri) {
      const thesaurus::ThesaurusListing listing = thesaurus::ListThesauri(
          thesaurus::ThesaurusFoldersOf(thesaurus::ExecutableFolder(argv[0])));
      std::fwrite(listing.text.data(), 1, listing.text.size(), stdout);
      if (std::fflush(stdout) != 0) return 1;
      // An empty listing gives 1, so a script can test whether a thesaurus was found.
      return listing.found > 0 ? 0 : 1;
    }
    return Run(options);
  } catch (const spin_tool::UsageError& e) {
    return Fail(std::string(e.what()) + " (see brakvel-spin --help)", 2);
  } catch (const spin_tool::IoError& e) {
    return Fail(e.what(), 1);
  } catch (const std::exception& e) {
    return Fail(e.what(), 1);
  }
}
