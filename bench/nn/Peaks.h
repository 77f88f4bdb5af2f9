#pragma once

#include <cstddef>
#include <cstdint>

namespace dunmar::nn::bench {

// Sum of a buffer read with the widest loads this processor has (a read-bandwidth probe).
std::uint64_t readAll(const std::uint8_t *data, std::size_t bytes);
// Runs `rounds` × 12 independent u8×s8 multiply-add instructions (vpmaddubsw,
// 32 multiply-adds each, or the portable equivalent); returns a value to keep.
std::uint64_t int8Loop(std::int64_t rounds);
constexpr int kMacsPerInt8Round = 12 * 32;

} // namespace dunmar::nn::bench
