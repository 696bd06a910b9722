#include "spin/random.h"

#include <cassert>
#include <chrono>

namespace spin {
namespace {

// xoshiro256** with its state filled by splitmix64 from a 64-bit seed.
class Generator {
 public:
  void Seed(std::uint64_t seed) {
    for (auto& word : state_) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
    seeded_ = true;
  }

  std::uint64_t Next() {
    if (!seeded_) SeedFromClock();
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
  }

  void SeedFromClock() {
    Seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4] = {};
  bool seeded_ = false;
};

Generator& TheGenerator() {
  static Generator generator;
  return generator;
}

}  // namespace

void SeedRandom(std::uint64_t seed) { TheGenerator().Seed(seed); }

void SeedRandomFromClock() { TheGenerator().SeedFromClock(); }

// Multiply-and-shift with rejection of the few values that would make some
// indexes more likely than others (Lemire's method), so every index is equally likely.
std::uint32_t RandomIndex(std::uint32_t n) {
  assert(n >= 1);
  Generator& generator = TheGenerator();
  std::uint64_t m = (generator.Next() >> 32) * n;
  if (static_cast<std::uint32_t>(m) < n) {
    const std::uint32_t threshold = (0u - n) % n;
    while (static_cast<std::uint32_t>(m) < threshold) m = (generator.Next() >> 32) * n;
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace spin
