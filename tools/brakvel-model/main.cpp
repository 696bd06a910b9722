// brakvel-model: downloads context models from the Hugging Face hub into
// its cache (only when asked, after showing the licence and size), tells
// where a model is, and ranks words in a sentence with one. Exit status 0
// on success, 1 when a model cannot be had or used, 2 for a wrong command
// line.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "brakvel/version.h"
#include "model/context_ranker.h"
#include "model/hub_client.h"
#include "model/masked_language_model.h"
#include "model/model_error.h"
#include "model/tokenizer.h"

namespace {

// Decimal megabytes: 1500000 bytes give "1.5 MB", and 40000 give "0.0 MB".
std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// Describes the model first, so the licence, file count and size are on screen before the download
// starts. Returns 1 when the user declines; failures of the hub client leave as exceptions, which
// Main or main turns into a message and status 1.
int Fetch(const std::string& name, bool yes) {
  const model::HubSettings settings = model::HubSettingsFromEnvironment();
  const model::HubClient client(settings);
  const model::ModelListing listing = client.Describe(name);
  std::printf("%s (licence: %s): %zu files, %s, into %s\n", name.c_str(), listing.licence.c_str(),
              listing.files.size(), Megabytes(listing.TotalSize()).c_str(), settings.cache.c_str());
  if (!yes) {
    std::printf("Download it? [y/N] ");
    // The prompt has no newline, so without the flush it could stay in the buffer while getline
    // waits for the answer.
    std::fflush(stdout);
    std::string answer;
    // End of input counts as a refusal, and so does any answer but these three, "Yes" included. A
    // script without a terminal therefore has to pass --yes.
    if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
      std::printf("Not downloaded.\n");
      return 1;
    }
  }
  // The bar rewrites its line with carriage returns, which would clutter a log, so it is drawn
  // only when stderr is a terminal.
  const bool bar = settings.progress && ::isatty(STDERR_FILENO) != 0;
  const auto folder =
      client.Download(listing, [bar](const std::string& file, uint64_t done, uint64_t total) {
        if (bar) {
          // An empty file counts as complete, which avoids dividing by zero. The division rounds
          // down: 999 of 1000 bytes show 99%, so 100% appears only at the end.
          const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
          std::fprintf(stderr, "\r%-24s %3d%% %s of %s   ", file.c_str(), percent,
                       Megabytes(done).c_str(), Megabytes(total).c_str());
          // Ends the finished file's line, so the next file's bar does not overwrite it.
          if (done == total) std::fprintf(stderr, "\n");
        }
        return true;
      });
  std::printf("%s\n", folder.c_str());
  return 0;
}

// What fit is asked about. The search for word starts at byte begin, which Main leaves at 0, hence
// the first occurrence.
struct Place {
  std::string sentence;
  std::string word;
  size_t begin = 0;
};

// Finds the model's folder, loads model and tokenizer from it, then prints the given words best
// first and after them the model's own proposals. Either part is skipped when it is not asked for:
// no words, or propose at 0.
int Rank(const std::string& model_name, const Place& place, const std::vector<std::string>& words,
         int propose, const std::string& scheme, int threads) {
  const auto folder = model::FindModelFolder(model::HubSettingsFromEnvironment(), model_name);
  model::SetModelThreads(threads > 0 ? threads : model::UsableCores());
  const model::MaskedLanguageModel lm(folder.string());
  const auto tokenizer = model::LoadTokenizer(folder.string());
  const model::ContextRanker ranker(lm, *tokenizer);
  const size_t begin = place.sentence.find(place.word, place.begin);
  // An empty word needs its own test, because find would report it as found at the start and the
  // span would be empty.
  if (place.word.empty() || begin == std::string::npos) {
    throw model::ModelError("the word is not in the sentence");
  }
  const size_t end = begin + place.word.size();
  model::FitOptions options;
  // Main admits only the three scheme names, so the last branch stands for "masked" alone.
  options.scheme = scheme == "visible" ? model::FitScheme::kVisible
                   : scheme == "mixed" ? model::FitScheme::kMixed
                                       : model::FitScheme::kMasked;
  if (!words.empty()) {
    const std::vector<double> fits = ranker.Fit(place.sentence, begin, end, words, options);
    // Sorts indices rather than words, so each word stays paired with its fit. Fits of -2, -0.5
    // and -2 give the order 1, 0, 2: the highest first, and equal ones as typed on the command
    // line.
    std::vector<size_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return fits[a] > fits[b]; });
    for (const size_t i : order) std::printf("%8.3f  %s\n", fits[i], words[i].c_str());
  }
  if (propose > 0) {
    for (const model::Proposal& p : ranker.Propose(place.sentence, begin, end, propose)) {
      std::printf("%8.3f  %s (proposed)\n", p.fit, p.word.c_str());
    }
  }
  return 0;
}

// Declares the command line, parses it and runs the chosen subcommand. CLI11 writes the parsed
// values into the local variables bound here, so they must stay alive until parse has returned.
int Main(int argc, char** argv) {
  CLI::App app("Downloads context models and ranks words in their sentence.", "brakvel-model");
  app.set_version_flag("--version", brakvel::VersionText("brakvel-model"));
  // Exactly one subcommand has to be given, which the dispatch below relies on.
  app.require_subcommand(1);

  auto* fetch = app.add_subcommand("fetch", "Download a model from the Hugging Face hub");
  std::string fetch_name;
  bool yes = false;
  fetch->add_option("NAME", fetch_name, "The model's name on the hub, ORG/NAME")->required();
  fetch->add_flag("-y,--yes", yes, "Download without asking");

  auto* where = app.add_subcommand("where", "Print the folder of a downloaded model");
  std::string where_name;
  where->add_option("MODEL", where_name, "A model's name or folder")->required();

  auto* fit = app.add_subcommand("fit", "Rank words by how they fit a word's place");
  std::string model_name;
  Place place;
  std::vector<std::string> words;
  int propose = 0;
  int threads = 0;
  std::string scheme = "masked";
  fit->add_option("--model", model_name, "A model's name (downloaded) or folder")->required();
  fit->add_option("--sentence", place.sentence, "The sentence")->required();
  fit->add_option("--word", place.word, "The word whose place is ranked (its first occurrence)")
      ->required();
  fit->add_option("--propose", propose, "Also list this many words the model proposes")
      ->check(CLI::Range(0, 100));
  fit->add_option("--scheme", scheme, "masked, visible or mixed")
      ->check(CLI::IsMember({"masked", "visible", "mixed"}));
  fit->add_option("--threads", threads, "Threads for the model (0: every core it may use)")
      ->check(CLI::Range(0, 256));
  // Not required: with --propose alone, only the model's proposals are listed.
  fit->add_option("WORDS", words, "The alternatives to rank");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and --version exit 0; a wrong command line exits 2, as every
    // tool of ours does.
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  try {
    if (*fetch) return Fetch(fetch_name, yes);
    if (*where) {
      std::printf("%s\n",
                  model::FindModelFolder(model::HubSettingsFromEnvironment(), where_name).c_str());
      return 0;
    }
    // Neither fetch nor where was chosen, so it is fit, whose required options parse has already
    // checked.
    return Rank(model_name, place, words, propose, scheme, threads);
  } catch (const model::ModelError& e) {
    std::fprintf(stderr, "brakvel-model: %s\n", e.what());
    return 1;
  }
}

}  // namespace

// Catches what Main lets through, such as a failed allocation or a filesystem error, so that it
// too ends in a message and status 1 instead of terminating the program.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brakvel-model: %s\n", e.what());
    return 1;
  }
}
