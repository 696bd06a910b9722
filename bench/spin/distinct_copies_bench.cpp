// Copies with a minimum difference: C copies of a 1,000-word article with
// brakvel-spin --min-difference 0.3, against C plain copies of the same
// article in the same run (the cost of rewriting alone). The article has a
// group of three one-word options every sixth word, so two plain copies
// differ by about 0.5 and 0.3 is reachable without many redrawn candidates.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build-bench distinct_copies_bench && build-bench/bench/spin/distinct_copies_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "spin/copy_seed.h"
#include "spin/distinct_copies.h"
#include "spin/marker_set.h"
#include "spin/random.h"
#include "spin/rewrite.h"

namespace {

const char* const kWords[] = {"the",   "quick",  "brown", "fox",    "jumps", "over",
                              "lazy",  "dog",    "while", "garden", "rain",  "falls",
                              "river", "bright", "house", "answer", "green", "stone"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Words drawn by a fixed hash of their place, so that, as in real prose, few
// 3-grams repeat.
std::string MakeArticle(int words) {
  auto word = [](int i, int option) {
    std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9e3779b97f4a7c15ULL + option * 7919;
    x ^= x >> 29;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 32;
    return std::string(kWords[x % kWordCount]);
  };
  std::string s;
  for (int i = 0; i < words; ++i) {
    if (i > 0) s += (i % 100 == 0) ? "\n" : " ";
    s += i % 6 == 5 ? "<" + word(i, 0) + "~" + word(i, 1) + "~" + word(i, 2) + ">" : word(i, 0);
  }
  return s;
}

std::string Draw(const std::string& article, std::uint64_t seed) {
  spin::SeedRandom(seed);
  std::vector<spin::ChoiceSpan> spans;
  return spin::RewriteArticle(article, spin::MarkerStyle(0), spans);
}

void BM_DistinctCopies(benchmark::State& state) {
  const std::string article = MakeArticle(1000);
  const int count = static_cast<int>(state.range(0));
  std::size_t made = 0;
  double smallest = 0.0;
  std::size_t draws = 0;
  for (auto _ : state) {
    const spin::DistinctCopies copies = spin::MakeDistinctCopies(
        count, 0.3, 1,
        [&](std::uint64_t seed) {
          ++draws;
          return Draw(article, seed);
        },
        [](int, const std::string&) {});
    made = static_cast<std::size_t>(copies.made);
    smallest = copies.summary.smallest;
    benchmark::DoNotOptimize(copies.summary);
  }
  state.counters["made"] = static_cast<double>(made);
  state.counters["smallest"] = smallest;
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_DistinctCopies)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PlainCopies(benchmark::State& state) {
  const std::string article = MakeArticle(1000);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int k = 1; k <= count; ++k) benchmark::DoNotOptimize(Draw(article, spin::CopySeed(1, k)));
  }
}
BENCHMARK(BM_PlainCopies)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
