// Throughput of the ZLIB module (stored form, 64 KiB pieces, progress hooks)
// against zlib's own one-shot compress2/uncompress at the same level, on
// text-like payloads of 64 KiB and 1 MiB and on incompressible bytes (where
// the module falls back to the raw form), plus 1 KiB of text, the size of a
// typical thesaurus memo.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "dataproc/comp_algo_zlib.h"
#include "dataproc/memory_stream.h"

namespace {

using dataproc::TCompAlgo_Zlib;
using dataproc::TMemoryStream;

// Words drawn at random from a small vocabulary, like a thesaurus memo.
std::string TextPayload(std::size_t size) {
  static const char* const kWords[] = {"word",    "synonym", "meaning", "alternative", "phrase",
                                       "rewrite", "article", "variant", "replace",     "option",
                                       "group",   "nested",  "marker",  "spin",        "text"};
  // The fixed seed gives the same text on every run, so timings can be compared between runs.
  std::mt19937 gen(42);
  std::string s;
  while (s.size() < size) {
    s += kWords[gen() % std::size(kWords)];
    s += gen() % 8 == 0 ? ", " : " ";
  }
  // The loop stops at or just past the size, so the cut may fall inside the last word, but the
  // payload is exactly as long as asked.
  s.resize(size);
  return s;
}

std::string NoisePayload(std::size_t size) {
  std::mt19937 gen(7);
  std::string s(size, '\0');
  // Only the low byte of each 32-bit draw is kept, so all 256 values occur about equally often and
  // deflate finds nothing to shorten.
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Needs both arguments that Sizes registers: the byte count, then 0 for text or any other value
// for noise.
std::string Payload(const benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  return state.range(1) == 0 ? TextPayload(size) : NoisePayload(size);
}

// Called after the timing loop, when the iteration count is final. Decoding too is counted in
// unpacked bytes, so its rates compare directly with those of encoding.
void Label(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetLabel(state.range(1) == 0 ? "text" : "noise");
}

void BM_ModuleEncode(benchmark::State& state) {
  const std::string payload = Payload(state);
  TCompAlgo_Zlib algo(nullptr);
  TMemoryStream source{std::string_view(payload)};
  TMemoryStream dest;
  for (auto _ : state) {
    algo.EncodeStream(&source, &dest, -1);
    benchmark::DoNotOptimize(dest.Memory());
  }
  Label(state);
}

void BM_ModuleDecode(benchmark::State& state) {
  const std::string payload = Payload(state);
  TCompAlgo_Zlib algo(nullptr);
  TMemoryStream source{std::string_view(payload)};
  TMemoryStream stored;
  // Packed once before the loop, so that only decoding is timed.
  algo.EncodeStream(&source, &stored, -1);
  TMemoryStream dest;
  for (auto _ : state) {
    algo.DecodeStream(&stored, &dest, -1);
    benchmark::DoNotOptimize(dest.Memory());
  }
  Label(state);
}

void BM_ZlibCompress2(benchmark::State& state) {
  const std::string payload = Payload(state);
  // compressBound gives the worst case, which matters for noise, whose packed form is slightly
  // longer than its input.
  std::vector<Bytef> out(compressBound(payload.size()));
  for (auto _ : state) {
    // compress2 takes the capacity in size and overwrites it with the packed length, so it must be
    // set afresh for each call; otherwise the next one would be offered only the previous result's
    // length.
    uLongf size = out.size();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(payload.data()), payload.size(),
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  Label(state);
}

void BM_ZlibUncompress(benchmark::State& state) {
  const std::string payload = Payload(state);
  std::vector<Bytef> packed(compressBound(payload.size()));
  uLongf packed_size = packed.size();
  compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(payload.data()),
            payload.size(), Z_DEFAULT_COMPRESSION);
  // The zlib format does not record the unpacked length, so the buffer is sized from the payload.
  std::vector<Bytef> out(payload.size());
  for (auto _ : state) {
    uLongf size = out.size();
    uncompress(out.data(), &size, packed.data(), packed_size);
    benchmark::DoNotOptimize(out.data());
  }
  Label(state);
}

// Registers five pairs: {1024, 0}, {65536, 0}, {1048576, 0}, {65536, 1} and {1048576, 1}.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1 << 10, 0});
  for (int kind : {0, 1}) {
    for (int size : {64 << 10, 1 << 20}) b->Args({size, kind});
  }
}

BENCHMARK(BM_ModuleEncode)->Apply(Sizes);
BENCHMARK(BM_ZlibCompress2)->Apply(Sizes);
BENCHMARK(BM_ModuleDecode)->Apply(Sizes);
BENCHMARK(BM_ZlibUncompress)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
