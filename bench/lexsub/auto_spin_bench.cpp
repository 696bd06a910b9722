// Auto-spin of a 10,000-word article and the synonym view's lookup, before
// (the thesaurus as one without senses: every sense merged, the word as it
// stands) and through the candidate layer, in one run:
//
//   lexsub_auto_spin_bench --thesaurus=build/app/qt/default.tdb
//
// With --print=0 or --print=1 it prints that article auto-spun through the
// candidate layer instead, to compare the output of two builds byte for
// byte (a faster layer must spin exactly as the slower one did); add
// --spins=N to spin it N times first, for a profiler (valgrind
// --tool=callgrind counts the instructions the same on a busy machine).
//
// Two articles of 10,000 words (argument 0: one paragraph of everyday prose
// repeated, as a long article repeats its phrases; 1: WordNet's noun
// definitions, few phrases twice). The target: auto-spin at most 3 times the old time, a lookup of
// the synonym view under 1 ms.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "bench/lexsub/without_senses.h"
#include "morphology/shared_dictionaries.h"
#include "spin/marker_set.h"
#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/thesaurus_lookup.h"
#include "thesaurus/word_candidates.h"

namespace {

std::string g_thesaurus = "build/app/qt/default.tdb";

// An English article of 10,000 words of everyday prose.
std::string Article() {
  static const char* kParagraph =
      "Remote work has changed how small companies hire. Many owners today look for people "
      "who can manage their own time and deliver results without waiting for instructions. "
      "A good candidate shows that she has finished real projects, and the best teams pay for "
      "that work. Keeping a little kitchen garden is one of the most rewarding ways to spend "
      "a few hours every week. You do not need a large plot: a sunny balcony and several "
      "deep pots are enough to begin. Water the soil early in the day, when the air is still "
      "cool, and check it by hand before the next watering. ";
  std::string article;
  int words = 0;
  while (words < 10000) {
    article += kParagraph;
    std::istringstream count(kParagraph);
    words += static_cast<int>(std::distance(std::istream_iterator<std::string>(count), {}));
  }
  return article;
}

// An article of 10,000 words in which few phrases come twice: WordNet's
// definitions of nouns, one after another (Debian's wordnet-base).
std::string VariedArticle() {
  std::ifstream in("/usr/share/wordnet/data.noun");
  std::string line, article;
  int words = 0;
  while (words < 10000 && std::getline(in, line)) {
    const std::size_t bar = line.find(" | ");
    if (line.empty() || line[0] == ' ' || bar == std::string::npos) continue;
    std::string gloss = line.substr(bar + 3);
    const std::size_t quote = gloss.find("; \"");
    if (quote != std::string::npos) gloss.resize(quote);
    while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\r')) gloss.pop_back();
    std::istringstream count(gloss);
    words += static_cast<int>(std::distance(std::istream_iterator<std::string>(count), {}));
    gloss[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(gloss[0])));
    article += gloss + ". ";
  }
  return article;
}

thesaurus::TalcThesaurus& Thesaurus() {
  static thesaurus::TalcThesaurus* open = [] {
    auto* t = new thesaurus::TalcThesaurus;
    t->Open(g_thesaurus, "table");
    return t;
  }();
  return *open;
}

void BM_AutoSpinBefore(benchmark::State& state) {
  const std::string article = state.range(0) == 0 ? Article() : VariedArticle();
  bench::WithoutSenses old(Thesaurus());
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(thesaurus::AutoSpinWithThesaurus(article, old, options));
  }
}
BENCHMARK(BM_AutoSpinBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AutoSpinCandidates(benchmark::State& state) {
  const std::string article = state.range(0) == 0 ? Article() : VariedArticle();
  // The dictionary and WordNet's data are loaded once per process, not per run.
  thesaurus::CandidateFinder warm(Thesaurus(), "en", morphology::SharedDictionary("en").get());
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(thesaurus::AutoSpinWithThesaurus(article, Thesaurus(), options));
  }
}
BENCHMARK(BM_AutoSpinCandidates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One word of the synonym view, with a fresh finder (nothing cached).
void BM_SynonymViewLookup(benchmark::State& state) {
  const std::string sentence = "Many owners today look for people who can manage their time.";
  const std::size_t at = sentence.find("manage");
  auto dictionary = morphology::SharedDictionary("en");
  for (auto _ : state) {
    thesaurus::CandidateFinder finder(Thesaurus(), "en", dictionary.get());
    benchmark::DoNotOptimize(finder.Find(sentence, at, at + 6));
  }
}
BENCHMARK(BM_SynonymViewLookup)->Unit(benchmark::kMicrosecond);

// What the first headword test after opening the thesaurus costs: one pass
// over the headwords of the senses table.
void BM_HeadwordHashesRead(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    thesaurus::TalcThesaurus opened;
    opened.Open(g_thesaurus, "table");
    state.ResumeTiming();
    benchmark::DoNotOptimize(opened.MayFindSenses("look"));
  }
}
BENCHMARK(BM_HeadwordHashesRead)->Unit(benchmark::kMillisecond);

void BM_SynonymViewLookupBefore(benchmark::State& state) {
  for (auto _ : state) {
    thesaurus::SynonymLookup lookup;
    benchmark::DoNotOptimize(thesaurus::LookupSynonyms(Thesaurus(), "manage", false, lookup));
  }
}
BENCHMARK(BM_SynonymViewLookupBefore)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  int print = -1, spins = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--thesaurus=", 12) == 0) g_thesaurus = argv[i] + 12;
    if (std::strncmp(argv[i], "--print=", 8) == 0) print = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--spins=", 8) == 0) spins = std::atoi(argv[i] + 8);
  }
  if (print >= 0) {
    spin::AutoSpinOptions options;
    options.markers = spin::MarkerStyle(0);
    const std::string article = print == 0 ? Article() : VariedArticle();
    // --spins=N spins it N times and prints the last (for a profiler: the
    // later spins find the engine's and the dictionary's caches warm).
    for (int i = 1; i < spins; ++i) thesaurus::AutoSpinWithThesaurus(article, Thesaurus(), options);
    std::cout << thesaurus::AutoSpinWithThesaurus(article, Thesaurus(), options).text;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
