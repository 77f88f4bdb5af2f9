#pragma once

#include <cstdint>

namespace dunmar::speech::bench {

// Runs `rounds` × 12 independent 8-wide fused multiply-adds (AVX2 FMA, or
// the portable loop's own width); returns a value to keep.
float fmaLoop(std::int64_t rounds);
constexpr int kFlopsPerFmaRound = 12 * 8 * 2;

// The same with 12 independent vdpbf16ps (AVX-512 BF16: 16 lanes, each two
// products added), for a processor that has them (Bf16Peak.cpp).
float bf16Loop(std::int64_t rounds);
constexpr int kFlopsPerBf16Round = 12 * 16 * 2 * 2;

} // namespace dunmar::speech::bench
