// The command line of brakvel-spin:
//
//   brakvel-spin [--style N] [--seed S] [--count C] [--out DIR [--force]] [--prefix P] [--spans]
//                [--encoding utf-8|windows-1252] [FILE|-]
//   brakvel-spin [--style N] [--seed S] [--count C --out DIR [--prefix P]]
//                [--min-difference D] [--report] [FILE|-]
//   brakvel-spin --auto THESAURUS [--max-synonyms K] [--protect FILE]... [--offensive]
//                [--style N] [FILE|-]
//   brakvel-spin --check|--stats [--style N] [--lang TAG] [FILE|-]
//   brakvel-spin --list-thesauri
//   brakvel-spin --help | --version
//
// ParseSpinOptions reads it with CLI11 under the tools' rules
// (tools/command_line), checks it completely before anything is read or
// written and reports a problem as a UsageError with a one-line message.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/brakvel-spin/output_encoding.h"

namespace spin_tool {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SpinOptions {
  int style = 0;
  std::optional<std::uint64_t> seed;
  int count = 1;
  std::optional<std::string> outDir;
  std::string prefix = "Article_";
  bool force = false;  // --out may replace earlier copies
  bool spans = false;
  OutputEncoding encoding = OutputEncoding::kUtf8;
  std::string input = "-";  // "-" is standard input
  bool help = false;
  bool version = false;
  bool listThesauri = false;  // print the thesauri --auto finds by name
  bool check = false;         // report markup problems and misspelt words instead of rewriting
  bool stats = false;         // report groups and copies instead of rewriting
  // Copies must differ from each other by at least this much (0 to 1), as given.
  std::optional<double> minDifference;
  std::string minDifferenceText;
  bool report = false;  // print the pairwise differences of the copies after writing
  // Print the article with groups built from this thesaurus instead of
  // rewriting: a file, or a thesaurus name or language (thesaurus_folders.h).
  std::optional<std::string> autoThesaurus;
  int maxSynonyms = 3;                    // synonyms per group built
  std::vector<std::string> protectFiles;  // words and phrases to leave alone, one a line
  // A context model (a folder, or a name in the Hugging Face cache) that
  // ranks --auto's alternatives in their sentence, and how many it keeps.
  std::optional<std::string> model;
  std::string quality = "balanced";  // strict, balanced or adventurous
  bool offensive = false;            // --auto may offer vulgar and offensive terms
  // The spelling dictionary's language ("en_US", "de"), or kNoSpelling; the
  // environment's when not given.
  std::optional<std::string> language;
};

inline constexpr char kNoSpelling[] = "none";

// `args` without the program name.
SpinOptions ParseSpinOptions(const std::vector<std::string>& args);

}  // namespace spin_tool
