#pragma once

#include <cstddef>
#include <cstdint>

namespace dunmar::nn {

struct Kernels;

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

// The most groups fitted together.
constexpr int kMaxFourBitGroups = 16;

// fitFourBitGroup for `count` groups (at most kMaxFourBitGroups) of n weights
// sharing one importance: group g's weights start at w + g × stride, its codes
// at codes + g × codeStride; its form goes to forms[g]. Each result is the one
// fitFourBitGroup gives alone.
void fitFourBitGroups(const float *w, std::size_t stride, const float *importance, int n, int count,
                      std::uint8_t *codes, std::size_t codeStride, FourBitGroup *forms);

// fitFourBitGroup for kMaxFourBitGroups groups of n weights laid side by side,
// one a lane: weights[j × kMaxFourBitGroups + g] is weight j of group g, and
// lanes not wanted hold zeros. Writes each lane's form, and with laneCodes its
// codes the same way. It runs in the instruction set of the runtime's kernels
// (kernels()), or of `set`; every set gives the same bits.
void fitFourBitLanes(const float *weights, const float *importance, int n, FourBitGroup *forms,
                     std::uint8_t *laneCodes);
void fitFourBitLanes(const Kernels &set, const float *weights, const float *importance, int n, FourBitGroup *forms,
                     std::uint8_t *laneCodes);

} // namespace dunmar::nn
