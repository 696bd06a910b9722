/*
 * Turns the command line into checked options, or throws a UsageError that says what is wrong. The
 * words are first sorted into flags, options and the article, then each given value is checked and
 * stored, and last come the rules about which options go together. The first mistake found ends
 * the parse, so the order of the checks decides which message a user with several mistakes sees.
 */
#include "tools/brakvel-spin/spin_options.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <string_view>

#include "spin/copy_name.h"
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
  // from_chars would take a minus sign for a signed type, so the first character is tested here;
  // callers can rely on a result that is never negative.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12x" reads as 12 but stops early, and 3000000000 is too large for an
  // int, though it is fine as a 64-bit seed.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The flags; --help takes any value, as it always did.
constexpr const char* kFlags[] = {"--version", "--force", "--report",        "--spans",
                                  "--check",   "--stats", "--list-thesauri", "--offensive"};
// A new option needs its name here or in kFlags as well as its handling below, and a place in the
// lists of options that do not go together.
constexpr const char* kOptions[] = {
    "--style",          "--seed",         "--count",   "--out",  "--prefix", "--encoding", "--auto",
    "--min-difference", "--max-synonyms", "--protect", "--lang", "--model",  "--quality"};

}  // namespace

SpinOptions ParseSpinOptions(const std::vector<std::string>& args) {
  tool_cli::TCommandLine line;
  line.AddFlag("--help", false);
  for (const char* flag : kFlags) line.AddFlag(flag);
  for (const char* option : kOptions) line.AddOption(option);
  // The names must all be added before this call, which sorts the arguments by them. An empty
  // string means success.
  if (const std::string error = line.Parse(args); !error.empty()) throw UsageError(error);
  auto given = [&line](const char* name) { return line.Given(name); };

  SpinOptions options;
  options.help = given("--help");
  options.version = given("--version");
  options.force = given("--force");
  options.report = given("--report");
  options.spans = given("--spans");
  options.check = given("--check");
  options.stats = given("--stats");
  options.listThesauri = given("--list-thesauri");
  options.offensive = given("--offensive");
  bool inputGiven = false;
  for (const std::string& word : line.Words()) {
    // A lone "-" passes as the article and stands for standard input. A longer word with a dash in
    // front is taken for a mistyped option, not for a file name.
    if (word.size() > 1 && word[0] == '-') {
      throw UsageError(fmt::format(tool_cli::kMsgUnknownOption, word));
    }
    if (inputGiven) throw UsageError(fmt::format(kMsgOneArticle, word));
    options.input = word;
    inputGiven = true;
  }

  if (given("--style")) {
    const std::string text = line.Value("--style");
    auto style = ParseNumber<int>(text);
    // Only the upper end needs a test, as ParseNumber gives nothing below 0. Styles count from 0,
    // so the message names the count less one.
    if (!style || *style >= spin::kMarkerStyleCount) {
      throw UsageError(fmt::format(kMsgStyleRange, spin::kMarkerStyleCount - 1, text));
    }
    options.style = *style;
  }
  if (given("--seed")) {
    const std::string text = line.Value("--seed");
    auto seed = ParseNumber<std::uint64_t>(text);
    if (!seed) throw UsageError(fmt::format(kMsgSeedNumber, text));
    options.seed = *seed;
  }
  if (given("--count")) {
    const std::string text = line.Value("--count");
    // 0 is accepted here and makes no copies; the rule for counts above 1 comes further down, once
    // --out is known.
    auto count = ParseNumber<int>(text);
    if (!count) throw UsageError(fmt::format(kMsgCountNumber, text));
    options.count = *count;
  }
  if (given("--out")) {
    options.outDir = line.Value("--out");
    if (options.outDir->empty()) throw UsageError(kMsgOutFolder);
  }
  if (given("--prefix")) {
    options.prefix = line.Value("--prefix");
    if (!spin::IsCopyNamePrefix(options.prefix)) {
      throw UsageError(fmt::format(kMsgPrefixPath, options.prefix));
    }
  }
  if (given("--encoding")) {
    const std::string text = line.Value("--encoding");
    if (!ParseOutputEncoding(text, options.encoding)) {
      throw UsageError(fmt::format(kMsgEncodingName, text));
    }
  }
  if (given("--min-difference")) {
    const std::string text = line.Value("--min-difference");
    double d = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
    // from_chars would also read "-0", "inf" and "nan", so the text must start with a digit or a
    // point. It reads a point whatever the locale: ".5" is taken, while "0,5" stops at the comma
    // and is refused. Both 0 and 1 are allowed.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') ||
        error != std::errc() || end != text.data() + text.size() || !(d >= 0.0 && d <= 1.0)) {
      throw UsageError(fmt::format(kMsgDifferenceRange, text));
    }
    options.minDifference = d;
    // The text is kept beside the number so that a message can quote the value as the user typed
    // it.
    options.minDifferenceText = text;
  }
  if (given("--auto")) {
    options.autoThesaurus = line.Value("--auto");
    if (options.autoThesaurus->empty()) throw UsageError(kMsgAutoThesaurus);
  }
  if (given("--max-synonyms")) {
    const std::string text = line.Value("--max-synonyms");
    auto k = ParseNumber<int>(text);
    if (!k || *k < 1) throw UsageError(fmt::format(kMsgSynonymCount, text));
    options.maxSynonyms = *k;
  }
  if (given("--model")) {
    options.model = line.Value("--model");
    if (options.model->empty()) throw UsageError(kMsgModelName);
  }
  if (given("--quality")) {
    options.quality = line.Value("--quality");
    if (options.quality != "strict" && options.quality != "balanced" &&
        options.quality != "adventurous") {
      throw UsageError(fmt::format(kMsgQualityName, options.quality));
    }
  }
  if (given("--lang")) {
    options.language = line.Value("--lang");
    if (options.language->empty()) throw UsageError(kMsgLanguageName);
  }
  for (const std::string& file : line.Values("--protect")) {
    // "-" is refused because standard input is left to the article.
    if (file.empty() || file == "-") throw UsageError(kMsgProtectFile);
    options.protectFiles.push_back(file);
  }

  // These tests ask whether an option was given, not what it holds, so even --count 1 is refused.
  // --force needs no entry: the --out it depends on is refused here, and without --out the check
  // below stops it.
  if (options.check || options.stats) {
    for (const char* copyOption :
         {"--seed", "--count", "--out", "--prefix", "--spans", "--min-difference", "--report"}) {
      if (given(copyOption)) throw UsageError(fmt::format(kMsgNoCopiesToCheck, copyOption));
    }
  }
  // Several copies on standard output would run into each other; --count 0 and --count 1 pass
  // without --out.
  if (!options.outDir && given("--count") && options.count > 1) {
    throw UsageError(kMsgCountNeedsOut);
  }
  if (options.force && !options.outDir) throw UsageError(kMsgForceNeedsOut);
  if (options.outDir && options.spans) throw UsageError(kMsgSpansWithOut);
  // --auto and the making of copies shut each other out from both sides: with it the copy options
  // and the reports are refused, without it the options that only it uses. --style, --encoding and
  // --lang are in neither list and pass both ways.
  if (options.autoThesaurus) {
    for (const char* other : {"--seed", "--count", "--out", "--prefix", "--spans",
                              "--min-difference", "--report", "--check", "--stats"}) {
      if (given(other)) throw UsageError(fmt::format(kMsgNoCopiesWithAuto, other));
    }
  } else {
    for (const char* autoOption :
         {"--max-synonyms", "--protect", "--offensive", "--model", "--quality"}) {
      if (given(autoOption)) throw UsageError(fmt::format(kMsgNeedsAuto, autoOption));
    }
  }
  // The case of --spans with --out has been refused above, so this one concerns runs that write to
  // standard output.
  if (options.spans && (options.minDifference || options.report)) {
    throw UsageError(kMsgSpansWithDistinct);
  }
  return options;
}

}  // namespace spin_tool
