#include "spin/copy_seed.h"

namespace spin {
namespace {

// The splitmix64 step: a bijection of 64-bit words that spreads every input
// bit over the whole output.
std::uint64_t Mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

// Mixing the copy number before it meets the seed keeps nearby pairs apart:
// (S, k + 1) and (S + 1, k) give unrelated seeds.
std::uint64_t CopySeed(std::uint64_t runSeed, std::uint64_t copyNumber) {
  return Mix(runSeed ^ Mix(copyNumber));
}

}  // namespace spin
