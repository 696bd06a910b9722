// Throughput of the hashes the engine uses (SHA-0 for keys, CRC-32 for blob
// checks), beside zlib's own crc32 for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "dataproc/hash_checksum.h"
#include "dataproc/hash_sha.h"

namespace dataproc {
namespace {

// Times each hash over a repeatable pseudo-random buffer, with zlib's crc32 on the same data as a
// yardstick for the CRC-32 class. The buffer is filled before the timed loop, and its size comes
// from the benchmark's argument.
std::vector<std::uint8_t> Payload(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  std::uint32_t x = 12345;
  // Unsigned arithmetic wraps at 32 bits by definition, and the seed is fixed, so every run hashes
  // the same bytes.
  for (auto& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345) >> 16);
  return data;
}

template <class Hash>
void BM_Hash(benchmark::State& state) {
  auto data = Payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // A new object for each pass, so the timing covers construction, start and finish as well as
    // the data.
    Hash hash;
    hash.Start();
    hash.Update(data.data(), data.size());
    hash.Finish();
    benchmark::DoNotOptimize(hash.Digest());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ZlibCrc32(benchmark::State& state) {
  auto data = Payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Called with a null buffer, zlib returns the starting value for the checksum.
    uLong crc = crc32(0L, Z_NULL, 0);
    benchmark::DoNotOptimize(crc = crc32(crc, data.data(), static_cast<uInt>(data.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

constexpr int kSmall = 64 << 10;
constexpr int kLarge = 1 << 20;

BENCHMARK(BM_Hash<THash_SHA>)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Hash<THash_RipeMD160>)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Hash<THash_MD4>)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Hash<THash_CRC32>)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_ZlibCrc32)->Arg(kSmall)->Arg(kLarge);

}  // namespace
}  // namespace dataproc

BENCHMARK_MAIN();
