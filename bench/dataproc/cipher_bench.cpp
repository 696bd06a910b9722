// Throughput of each cipher in each chaining mode, keyed from a password as
// the engine keys it, over one payload encrypted from the initial vector.
#include <benchmark/benchmark.h>

#include <vector>

#include "dataproc/enc_blowfish.h"
#include "dataproc/enc_gost.h"
#include "dataproc/enc_twofish.h"

namespace dataproc {
namespace {

// Times encoding, decoding and key set-up for Blowfish, Twofish and GOST through templates over
// the cipher class. ModesAndSizes supplies the chaining mode as the first argument and the byte
// count as the second. Buffer and key are prepared before the timed loop, and each pass resets the
// chaining state first.
template <class Cipher>
void BM_Encode(benchmark::State& state) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(1)), 0x5A);
  Cipher cipher;
  cipher.InitKey("benchmark password");
  cipher.SetMode(static_cast<std::uint8_t>(state.range(0)));
  for (auto _ : state) {
    cipher.ResetFeedback();
    // The buffer is encoded in place, so from the second pass on the input is the previous output;
    // the amount of work stays the same.
    cipher.EncodeBytes(data.data(), data.data(), static_cast<std::int64_t>(data.size()));
    // Makes the compiler treat the written bytes as used, so the work cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
}

// The buffer never held real cipher text; only the speed counts, and the result is not checked.
template <class Cipher>
void BM_Decode(benchmark::State& state) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(1)), 0x5A);
  Cipher cipher;
  cipher.InitKey("benchmark password");
  cipher.SetMode(static_cast<std::uint8_t>(state.range(0)));
  for (auto _ : state) {
    cipher.ResetFeedback();
    cipher.DecodeBytes(data.data(), data.data(), static_cast<std::int64_t>(data.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
}

// Keys the same object again on every pass, so construction stays outside the timing.
template <class Cipher>
void BM_InitKey(benchmark::State& state) {
  Cipher cipher;
  for (auto _ : state) cipher.InitKey("benchmark password");
}

// Modes 0..4 (feedback-xor, CBC, CFB8, OFB8, ECB) on 64 KiB and 1 MiB.
void ModesAndSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "bytes"});
  for (int mode = 0; mode <= 4; ++mode)
    for (int size : {64 << 10, 1 << 20}) b->Args({mode, size});
}

BENCHMARK(BM_Encode<TEnc_Blowfish>)->Apply(ModesAndSizes);
BENCHMARK(BM_Encode<TEnc_Twofish>)->Apply(ModesAndSizes);
BENCHMARK(BM_Encode<TEnc_Gost>)->Apply(ModesAndSizes);
// Decoding is timed only in mode 1, CBC, on 1 MiB.
BENCHMARK(BM_Decode<TEnc_Blowfish>)->Args({1, 1 << 20});
BENCHMARK(BM_Decode<TEnc_Twofish>)->Args({1, 1 << 20});
BENCHMARK(BM_Decode<TEnc_Gost>)->Args({1, 1 << 20});
BENCHMARK(BM_InitKey<TEnc_Blowfish>);
BENCHMARK(BM_InitKey<TEnc_Twofish>);
BENCHMARK(BM_InitKey<TEnc_Gost>);

}  // namespace
}  // namespace dataproc

BENCHMARK_MAIN();
