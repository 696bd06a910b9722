// The encoder's time per sentence, for bench/model/encoder-speed, which
// runs it beside ONNX Runtime and PyTorch on the same sentences and model.
//   encoder_bench MODEL_FOLDER SENTENCES_FILE [benchmark flags]
// With BRAKVEL_PRODUCT_KERNEL=blas in the environment the products run on
// OpenBLAS, as on a CPU without AVX-512.
// Each benchmark runs every sentence once per iteration; the counters give
// the wall-clock time per sentence (as the other engines are timed) and the
// process's resident memory with the model loaded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/masked_language_model.h"
#include "model/matrix_product.h"
#include "model/tokenizer.h"

namespace {

std::unique_ptr<model::MaskedLanguageModel> g_model;
std::vector<std::vector<int>> g_sentences;

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void Encode(benchmark::State& state) {
  model::SetModelThreads(static_cast<int>(state.range(0)));
  const bool head = state.range(1) != 0;
  for (auto _ : state) {
    for (const auto& ids : g_sentences) {
      const model::Matrix hidden = g_model->Encode(ids);
      if (head) {
        const std::vector<int> rows{static_cast<int>(ids.size()) / 2};
        benchmark::DoNotOptimize(g_model->Logits(hidden, rows));
      }
      benchmark::DoNotOptimize(hidden.values.data());
    }
  }
  state.counters["ms_per_sentence"] = benchmark::Counter(
      static_cast<double>(g_sentences.size()) * 1e-3,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["rss_mb"] = ResidentMegabytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: encoder_bench MODEL_FOLDER SENTENCES_FILE [benchmark flags]\n");
    return 2;
  }
  const char* kernel = std::getenv("BRAKVEL_PRODUCT_KERNEL");
  if (kernel != nullptr && std::string(kernel) == "blas") {
    model::UseProductKernel(model::ProductKernel::kBlas);
  }
  g_model = std::make_unique<model::MaskedLanguageModel>(argv[1]);
  const auto tokenizer = model::LoadTokenizer(argv[1]);
  std::ifstream in(argv[2]);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) g_sentences.push_back(tokenizer->Frame(tokenizer->Encode(line)));
  }
  for (const int threads : {1, 2}) {
    benchmark::RegisterBenchmark("encode", Encode)
        ->Args({threads, 0})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("encode_and_head", Encode)
        ->Args({threads, 1})
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  int rest = argc - 2;
  argv[2] = argv[0];
  benchmark::Initialize(&rest, argv + 2);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
