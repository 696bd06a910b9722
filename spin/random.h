// The one pseudo-random generator of the process, used for every choice that
// rewriting makes.
//
// It is seeded once from the clock (by SeedRandomFromClock at start-up, or on
// its first use if nothing seeded it); SeedRandom makes the draws reproducible
// for tests and the command line. The same seed gives the same draws on every
// platform. Process-wide state for one thread; nothing locks it.
#pragma once

#include <cstdint>

namespace spin {

void SeedRandom(std::uint64_t seed);
void SeedRandomFromClock();

// A uniformly drawn index from 0 to n - 1; n must be at least 1.
std::uint32_t RandomIndex(std::uint32_t n);

}  // namespace spin
