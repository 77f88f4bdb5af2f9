#pragma once

#include <cstdint>

namespace dunmar::nn {

// The widest group fitted.
constexpr int kMaxFourBitGroup = 256;

// The 4-bit affine form of one group of weights: value = scale × code + bias,
// code in 0…15, scale and bias as bf16.
struct FourBitGroup
{
    std::uint16_t scale = 0, bias = 0;
};

// The nearest code to a value in steps above the bias; a weight that is not a
// number gets 0.
inline int fourBitCode(float steps)
{
    return steps > 0.0f ? int((steps < 15.0f ? steps : 15.0f) + 0.5f) : 0;
}

// Without `importance`, the group's range from its least to its greatest value.
// With it (a weight per value, the mean square of the activation each one
// meets), the scale and bias whose codes give the least importance-weighted
// squared error among a sweep of ranges, each refitted by weighted least
// squares; the plain range is one of the candidates, so the weighted error is
// never greater than its. Writes the n codes; n is at most kMaxFourBitGroup.
FourBitGroup fitFourBitGroup(const float *w, const float *importance, int n, std::uint8_t *codes);

} // namespace dunmar::nn
