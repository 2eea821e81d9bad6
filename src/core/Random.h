// The random numbers the shuffle draws: our own copy of the additive feedback generator behind the
// GNU C library's srand and rand, so that a second deals the same shoe on every system.
#pragma once

#include <cstdint>

namespace mirkaz {

// The largest value the generator gives, 2^31 - 1, as the shuffle's rule assumes.
inline constexpr std::int32_t RandomMax = 2147483647;

// Seeds the calling thread's generator, as srand does; a thread that never seeds draws as if it
// had seeded with 1.
void SeedRandom(unsigned Seed);

// The next value of the calling thread's generator, 0 to RandomMax, as rand gives it.
std::int32_t NextRandom();

} // namespace mirkaz
