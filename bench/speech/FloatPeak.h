#pragma once

#include <cstdint>

namespace dunmar::speech::bench {

// Runs `rounds` × 12 independent 8-wide fused multiply-adds (AVX2 FMA, or
// the portable loop's own width); returns a value to keep.
float fmaLoop(std::int64_t rounds);
constexpr int kFlopsPerFmaRound = 12 * 8 * 2;

} // namespace dunmar::speech::bench
