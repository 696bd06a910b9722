#include "tools/brakvel-spin/spin_options.h"

#include <cctype>
#include <charconv>
#include <set>
#include <string_view>

#include "spin/marker_set.h"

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

}  // namespace

SpinOptions ParseSpinOptions(const std::vector<std::string>& args) {
  SpinOptions options;
  bool inputGiven = false;
  bool countGiven = false;
  std::set<std::string> given;  // the options on the line
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    given.insert(arg);
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version" && !inlineValue) {
      options.version = true;
    } else if (arg == "--force" && !inlineValue) {
      options.force = true;
    } else if (arg == "--style") {
      const std::string text = value();
      auto style = ParseNumber<int>(text);
      if (!style || *style >= spin::kMarkerStyleCount) {
        throw UsageError("--style must be a number from 0 to 4, not '" + text + "'");
      }
      options.style = *style;
    } else if (arg == "--seed") {
      const std::string text = value();
      auto seed = ParseNumber<std::uint64_t>(text);
      if (!seed) throw UsageError("--seed must be a whole number, not '" + text + "'");
      options.seed = *seed;
    } else if (arg == "--count") {
      const std::string text = value();
      auto count = ParseNumber<int>(text);
      if (!count) throw UsageError("--count must be a whole number, not '" + text + "'");
      options.count = *count;
      countGiven = true;
    } else if (arg == "--out") {
      options.outDir = value();
      if (options.outDir->empty()) throw UsageError("--out needs a folder");
    } else if (arg == "--prefix") {
      options.prefix = value();
    } else if (arg == "--encoding") {
      const std::string text = value();
      if (!ParseOutputEncoding(text, options.encoding)) {
        throw UsageError("--encoding must be utf-8 or windows-1252, not '" + text + "'");
      }
    } else if (arg == "--min-difference") {
      const std::string text = value();
      double d = -1;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
      if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') ||
          error != std::errc() || end != text.data() + text.size() || !(d >= 0.0 && d <= 1.0)) {
        throw UsageError("--min-difference must be a number from 0 to 1, not '" + text + "'");
      }
      options.minDifference = d;
      options.minDifferenceText = text;
    } else if (arg == "--auto") {
      options.autoThesaurus = value();
      if (options.autoThesaurus->empty()) throw UsageError("--auto needs a thesaurus file");
    } else if (arg == "--max-synonyms") {
      const std::string text = value();
      auto k = ParseNumber<int>(text);
      if (!k || *k < 1) {
        throw UsageError("--max-synonyms must be a whole number from 1, not '" + text + "'");
      }
      options.maxSynonyms = *k;
    } else if (arg == "--protect") {
      const std::string file = value();
      if (file.empty() || file == "-") {
        throw UsageError("--protect needs a file (the article may be standard input)");
      }
      options.protectFiles.push_back(file);
    } else if (arg == "--report" && !inlineValue) {
      options.report = true;
    } else if (arg == "--spans" && !inlineValue) {
      options.spans = true;
    } else if (arg == "--check" && !inlineValue) {
      options.check = true;
    } else if (arg == "--stats" && !inlineValue) {
      options.stats = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option '" + args[i] + "'");
    } else {
      if (inputGiven) throw UsageError("only one article can be given, not '" + arg + "' too");
      options.input = arg;
      inputGiven = true;
    }
  }
  if (options.check || options.stats) {
    for (const char* copyOption :
         {"--seed", "--count", "--out", "--prefix", "--spans", "--min-difference", "--report"}) {
      if (given.count(copyOption)) {
        throw UsageError(std::string(copyOption) +
                         " is for making copies; --check and --stats make none");
      }
    }
  }
  if (!options.outDir && countGiven && options.count > 1) {
    throw UsageError("--count above 1 needs --out DIR");
  }
  if (options.force && !options.outDir) {
    throw UsageError("--force goes with --out DIR");
  }
  if (options.outDir && options.spans) {
    throw UsageError("--spans goes with the copy on standard output, not with --out");
  }
  if (options.autoThesaurus) {
    for (const char* other : {"--seed", "--count", "--out", "--prefix", "--spans",
                              "--min-difference", "--report", "--check", "--stats"}) {
      if (given.count(other)) {
        throw UsageError(std::string(other) + " does not go with --auto, which makes no copies");
      }
    }
  } else {
    for (const char* autoOption : {"--max-synonyms", "--protect"}) {
      if (given.count(autoOption)) throw UsageError(std::string(autoOption) + " needs --auto");
    }
  }
  if (options.spans && (options.minDifference || options.report)) {
    throw UsageError("--spans goes with plain copies, not with --min-difference or --report");
  }
  return options;
}

}  // namespace spin_tool
