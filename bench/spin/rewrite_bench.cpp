// RewriteArticle on generated articles of 1,000, 10,000 and 100,000 words with
// one variation group per ten words, a third of the groups holding a nested group.
// BM_RewriteArticle writes them in ASCII; BM_RewriteCyrillicArticle writes the
// same article letter for letter in Cyrillic (as many characters, about twice
// the bytes), so the two show what text beyond ASCII costs. On the same
// articles in the same run, what brakvel-spin --stats and --check do before
// they print (measuring the groups, the exact copy count in decimal, the
// markup problems with their places), which should cost no more than one
// rewrite.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build-bench rewrite_bench && build-bench/bench/spin/rewrite_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "spin/article_stats.h"
#include "spin/marker_set.h"
#include "spin/markup_check.h"
#include "spin/random.h"
#include "spin/rewrite.h"
#include "spin/utf8.h"

namespace {

const char* const kWords[] = {"the",   "quick",  "brown", "fox",    "jumps", "over",
                              "lazy",  "dog",    "while", "garden", "rain",  "falls",
                              "river", "bright", "house", "answer", "green", "stone"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Plain words, every tenth word slot a group of two or three options, every
// third group with a nested group of two options in its first option, and a
// line break every hundred words.
std::string MakeArticle(int words) {
  std::string s;
  for (int i = 0; i < words; ++i) {
    if (i > 0) s += (i % 100 == 0) ? "\r\n" : " ";
    const std::string word = kWords[(static_cast<std::size_t>(i) * 7 + 3) % kWordCount];
    if (i % 10 != 9) {
      s += word;
      continue;
    }
    const int group = i / 10;
    s += '<';
    if (group % 3 == 0) {
      s += word + " <" + kWords[(group + 1) % kWordCount] + '~' + kWords[(group + 5) % kWordCount] +
           '>';
    } else {
      s += word;
    }
    const int options = 2 + group % 2;
    for (int o = 1; o < options; ++o) {
      s += '~';
      s += kWords[(static_cast<std::size_t>(group) * 3 + o) % kWordCount];
    }
    s += '>';
  }
  return s;
}

// Every ASCII letter a..z as the Cyrillic letter U+0430 + (letter - 'a').
std::string InCyrillic(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    if (c >= 'a' && c <= 'z') {
      spin::AppendUtf8(out, U'\u0430' + static_cast<char32_t>(c - 'a'));
    } else {
      out += c;
    }
  }
  return out;
}

void Rewrite(benchmark::State& state, const std::string& article) {
  const spin::TMarkerSet markers = spin::MarkerStyle(0);
  spin::SeedRandom(42);
  std::vector<spin::ChoiceSpan> spans;
  for (auto _ : state) {
    spans.clear();
    std::string copy = spin::RewriteArticle(article, markers, spans);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(article.size()));
}
void BM_RewriteArticle(benchmark::State& state) {
  Rewrite(state, MakeArticle(static_cast<int>(state.range(0))));
}
void BM_RewriteCyrillicArticle(benchmark::State& state) {
  Rewrite(state, InCyrillic(MakeArticle(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_RewriteArticle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewriteCyrillicArticle)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_ArticleStats(benchmark::State& state) {
  const std::string article = MakeArticle(static_cast<int>(state.range(0)));
  const spin::TMarkerSet markers = spin::MarkerStyle(0);
  spin::ArticleStats stats;
  for (auto _ : state) {
    stats.Measure(article, markers);
    std::string copies = stats.Copies().ToString();
    benchmark::DoNotOptimize(copies.data());
  }
  state.counters["groups"] = static_cast<double>(stats.Groups());
  state.counters["digits"] = static_cast<double>(stats.Copies().ToString().size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(article.size()));
}
BENCHMARK(BM_ArticleStats)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The check on an article whose every hundredth group lost its Close.
void BM_MarkupCheck(benchmark::State& state) {
  std::string article = MakeArticle(static_cast<int>(state.range(0)));
  for (std::size_t at = 0, groups = 0; (at = article.find('>', at)) != std::string::npos; ++at) {
    if (++groups % 100 == 0) article[at] = ' ';
  }
  const spin::TMarkerSet markers = spin::MarkerStyle(0);
  std::size_t problems = 0;
  for (auto _ : state) {
    const auto found = spin::CheckMarkup(article, markers);
    problems = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["problems"] = static_cast<double>(problems);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(article.size()));
}
BENCHMARK(BM_MarkupCheck)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
