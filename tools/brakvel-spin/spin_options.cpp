#include "tools/brakvel-spin/spin_options.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <string_view>

#include "spin/marker_set.h"
#include "tools/brakvel-spin/messages.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/usage_messages.h"

namespace spin_tool {

namespace {

// A whole number made of decimal digits only, within the range of T.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The command line as CLI11 reads it: which options were given, their texts
// and the other words. What the texts mean, and every message, is ours.
class SpinCommandLine {
 public:
  SpinCommandLine() {
    tool_cli::PrepareApp(app_);
    app_.add_flag("--help,-h");
    for (const char* flag : kValueless) app_.add_flag(flag);
    for (const char* name : {"--style", "--seed", "--count", "--out", "--prefix", "--encoding",
                             "--min-difference", "--auto", "--max-synonyms"}) {
      app_.add_option(name);
    }
    app_.add_option("--protect", protectFiles_)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app_.add_option("FILE", words_);
  }

  void Parse(const std::vector<std::string>& args) {
    const std::string error =
        tool_cli::Parse(app_, args, {std::begin(kValueless), std::end(kValueless)});
    if (!error.empty()) throw UsageError(error);
    // The FILE words take every other word, so what is left is unknown options.
    const std::vector<std::string> unknown = app_.remaining();
    if (!unknown.empty()) throw UsageError(fmt::format(tool_cli::kMsgUnknownOption, unknown[0]));
  }

  bool Given(const char* name) const { return app_.count(name) > 0; }
  std::string Text(const char* name) const { return app_.get_option(name)->as<std::string>(); }
  const std::vector<std::string>& Words() const { return words_; }
  const std::vector<std::string>& ProtectFiles() const { return protectFiles_; }

 private:
  // The flags; --help takes any value, as it always did.
  static constexpr const char* kValueless[] = {"--version", "--force", "--report",
                                               "--spans",   "--check", "--stats"};
  CLI::App app_;
  std::vector<std::string> words_;
  std::vector<std::string> protectFiles_;
};

}  // namespace

SpinOptions ParseSpinOptions(const std::vector<std::string>& args) {
  SpinCommandLine line;
  line.Parse(args);
  auto given = [&line](const char* name) { return line.Given(name); };

  SpinOptions options;
  options.help = given("--help");
  options.version = given("--version");
  options.force = given("--force");
  options.report = given("--report");
  options.spans = given("--spans");
  options.check = given("--check");
  options.stats = given("--stats");
  for (const std::string& word : line.Words()) {
    if (word.size() > 1 && word[0] == '-')
      throw UsageError(fmt::format(tool_cli::kMsgUnknownOption, word));
  }
  if (line.Words().size() > 1) throw UsageError(fmt::format(kMsgOneArticle, line.Words()[1]));
  if (!line.Words().empty()) options.input = line.Words()[0];

  if (given("--style")) {
    const std::string text = line.Text("--style");
    auto style = ParseNumber<int>(text);
    if (!style || *style >= spin::kMarkerStyleCount) {
      throw UsageError(fmt::format(kMsgStyleRange, spin::kMarkerStyleCount - 1, text));
    }
    options.style = *style;
  }
  if (given("--seed")) {
    const std::string text = line.Text("--seed");
    auto seed = ParseNumber<std::uint64_t>(text);
    if (!seed) throw UsageError(fmt::format(kMsgSeedNumber, text));
    options.seed = *seed;
  }
  if (given("--count")) {
    const std::string text = line.Text("--count");
    auto count = ParseNumber<int>(text);
    if (!count) throw UsageError(fmt::format(kMsgCountNumber, text));
    options.count = *count;
  }
  if (given("--out")) {
    options.outDir = line.Text("--out");
    if (options.outDir->empty()) throw UsageError(kMsgOutFolder);
  }
  if (given("--prefix")) options.prefix = line.Text("--prefix");
  if (given("--encoding")) {
    const std::string text = line.Text("--encoding");
    if (!ParseOutputEncoding(text, options.encoding)) {
      throw UsageError(fmt::format(kMsgEncodingName, text));
    }
  }
  if (given("--min-difference")) {
    const std::string text = line.Text("--min-difference");
    double d = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') ||
        error != std::errc() || end != text.data() + text.size() || !(d >= 0.0 && d <= 1.0)) {
      throw UsageError(fmt::format(kMsgDifferenceRange, text));
    }
    options.minDifference = d;
    options.minDifferenceText = text;
  }
  if (given("--auto")) {
    options.autoThesaurus = line.Text("--auto");
    if (options.autoThesaurus->empty()) throw UsageError(kMsgAutoThesaurus);
  }
  if (given("--max-synonyms")) {
    const std::string text = line.Text("--max-synonyms");
    auto k = ParseNumber<int>(text);
    if (!k || *k < 1) throw UsageError(fmt::format(kMsgSynonymCount, text));
    options.maxSynonyms = *k;
  }
  for (const std::string& file : line.ProtectFiles()) {
    if (file.empty() || file == "-") throw UsageError(kMsgProtectFile);
    options.protectFiles.push_back(file);
  }

  if (options.check || options.stats) {
    for (const char* copyOption :
         {"--seed", "--count", "--out", "--prefix", "--spans", "--min-difference", "--report"}) {
      if (given(copyOption)) throw UsageError(fmt::format(kMsgNoCopiesToCheck, copyOption));
    }
  }
  if (!options.outDir && given("--count") && options.count > 1) {
    throw UsageError(kMsgCountNeedsOut);
  }
  if (options.force && !options.outDir) throw UsageError(kMsgForceNeedsOut);
  if (options.outDir && options.spans) throw UsageError(kMsgSpansWithOut);
  if (options.autoThesaurus) {
    for (const char* other : {"--seed", "--count", "--out", "--prefix", "--spans",
                              "--min-difference", "--report", "--check", "--stats"}) {
      if (given(other)) throw UsageError(fmt::format(kMsgNoCopiesWithAuto, other));
    }
  } else {
    for (const char* autoOption : {"--max-synonyms", "--protect"}) {
      if (given(autoOption)) throw UsageError(fmt::format(kMsgNeedsAuto, autoOption));
    }
  }
  if (options.spans && (options.minDifference || options.report)) {
    throw UsageError(kMsgSpansWithDistinct);
  }
  return options;
}

}  // namespace spin_tool
