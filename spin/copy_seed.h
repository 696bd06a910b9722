// Reproducible copies: the seed of copy number k of a run started with seed S.
//
// Each copy seeds the generator afresh from (S, k) before it is drawn, so copy
// k is the same whatever else the run makes: asking for 20 copies after 10
// gives the same first 10, and a run that throws copies away (one too close to
// another, say) does not change the ones after them. The derivation is part of
// what users keep when they note a seed; changing it changes their copies.
#pragma once

#include <cstdint>

namespace spin {

// The seed of copy `copyNumber` (from 1) of a run with seed `runSeed`.
std::uint64_t CopySeed(std::uint64_t runSeed, std::uint64_t copyNumber);

}  // namespace spin
