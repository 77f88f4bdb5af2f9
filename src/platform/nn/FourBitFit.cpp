#include "platform/nn/FourBitFit.h"

#include "platform/nn/CheckedRange.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace dunmar::nn {

namespace {

#define DUNMAR_GROUP_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
// The helpers below take and give 32-byte vectors, passed in registers with AVX and
// in memory without: each is inlined into every clone, never called across the two.
#define DUNMAR_GROUP_INLINE inline __attribute__((always_inline))

typedef float GroupFloats __attribute__((vector_size(32)));
typedef int GroupInts __attribute__((vector_size(32)));
typedef unsigned char GroupBytes __attribute__((vector_size(8)));

// Eight codes: round(clamp(t, 0, 15)), a value that is not a number giving 0
// (as fourBitCode).
DUNMAR_GROUP_INLINE GroupInts codesOf(GroupFloats t)
{
    const GroupFloats zero = {}, top = zero + 15.0f;
    t = t > zero ? t : zero;
    t = t < top ? t : top;
    return __builtin_convertvector(t + 0.5f, GroupInts);
}

DUNMAR_GROUP_INLINE GroupFloats floatsAt(const float *p)
{
    GroupFloats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

DUNMAR_GROUP_INLINE void storeCodes(GroupInts q, std::uint8_t *out)
{
    const GroupBytes b = __builtin_convertvector(q, GroupBytes);
    std::memcpy(out, &b, sizeof b);
}

DUNMAR_GROUP_INLINE GroupFloats codesAt(const std::uint8_t *p)
{
    GroupBytes b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, GroupFloats);
}

// The codes of `w` for the form as bf16 holds it, and their weighted squared
// error: eight lanes of floats, then their sum in double (the same on every
// processor; the AVX2 form only fuses each lane's multiply and add). n is a
// multiple of 8.
DUNMAR_RANGE_CHECKED DUNMAR_GROUP_CLONES double encode(const float *w, const float *h, int n, FourBitGroup form,
                                                       std::uint8_t *codes)
{
    const float s = bf16ToFloat(form.scale), b = bf16ToFloat(form.bias);
    const float perStep = s > 0 ? 1.0f / s : 0.0f;
    GroupFloats lanes = {};
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const GroupFloats wv = floatsAt(w + j);
        const GroupInts q = codesOf((wv - b) * perStep);
        storeCodes(q, codes + j);
        const GroupFloats d = s * __builtin_convertvector(q, GroupFloats) + b - wv;
        lanes += (h ? floatsAt(h + j) : GroupFloats{} + 1.0f) * d * d;
    }
    double error = 0;
    for (int l = 0; l < 8; ++l)
        error += double(lanes[l]);
    for (; j < n; ++j) {
        const int q = fourBitCode((w[j] - b) * perStep);
        codes[j] = std::uint8_t(q);
        const float d = s * float(q) + b - w[j];
        error += double((h ? h[j] : 1.0f) * d * d);
    }
    return error;
}

// The codes of each weight's steps above `low`, `perValue` steps a unit.
DUNMAR_GROUP_CLONES void trialCodes(const float *w, int n, float low, float perValue, std::uint8_t *codes)
{
    int j = 0;
    for (; j + 8 <= n; j += 8)
        storeCodes(codesOf(perValue * (floatsAt(w + j) - low)), codes + j);
    for (; j < n; ++j)
        codes[j] = std::uint8_t(fourBitCode(perValue * (w[j] - low)));
}

// The weighted sums of the least-squares fit of scale and bias to the codes.
DUNMAR_GROUP_CLONES void fitSums(const float *w, const float *h, const std::uint8_t *codes, int n, double out[5])
{
    GroupFloats sh = {}, shq = {}, shqq = {}, shw = {}, shqw = {};
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const GroupFloats q = codesAt(codes + j), hj = floatsAt(h + j), wj = floatsAt(w + j);
        sh += hj;
        shq += hj * q;
        shqq += hj * q * q;
        shw += hj * wj;
        shqw += hj * q * wj;
    }
    for (int k = 0; k < 5; ++k)
        out[k] = 0;
    for (int l = 0; l < 8; ++l) {
        out[0] += sh[l];
        out[1] += shq[l];
        out[2] += shqq[l];
        out[3] += shw[l];
        out[4] += shqw[l];
    }
    for (; j < n; ++j) {
        const double q = codes[j], hj = h[j];
        out[0] += hj;
        out[1] += hj * q;
        out[2] += hj * q * q;
        out[3] += hj * w[j];
        out[4] += hj * q * w[j];
    }
}

} // namespace

// Some forty passes over each group: checked once here, not at every value.
DUNMAR_RANGE_CHECKED FourBitGroup fitFourBitGroup(const float *w, const float *importance, int n, std::uint8_t *codes)
{
    checkRange(w, std::size_t(n) * sizeof(float));
    checkRange(codes, std::size_t(n));
    if (importance)
        checkRange(importance, std::size_t(n) * sizeof(float));
    const auto [lowAt, highAt] = std::minmax_element(w, w + n);
    const float low = *lowAt, high = *highAt;
    FourBitGroup best{floatToBf16((high - low) / 15.0f), floatToBf16(low)};
    double bestError = encode(w, importance, n, best, codes);
    if (!importance || high <= low || n > kMaxFourBitGroup)
        return best;
    // Ranges a little narrower and wider than the plain one; for each, the codes
    // it gives, then twice the scale and bias that fit those codes best and the
    // codes of that fit.
    std::array<std::uint8_t, kMaxFourBitGroup> trial{}, fitted{};
    for (int step = -4; step <= 4; ++step) {
        const float perValue = (15.0f + 0.2f * float(step)) / (high - low);
        trialCodes(w, n, low, perValue, trial.data());
        for (int round = 0; round < 2; ++round) {
            double sums[5];
            fitSums(w, importance, trial.data(), n, sums);
            const double sh = sums[0], shq = sums[1], shqq = sums[2], shw = sums[3], shqw = sums[4];
            const double det = sh * shqq - shq * shq;
            if (!(det > 0))
                break;
            const double scale = (sh * shqw - shq * shw) / det;
            const double bias = (shqq * shw - shq * shqw) / det;
            if (!(scale > 0))
                break;
            const FourBitGroup form{floatToBf16(float(scale)), floatToBf16(float(bias))};
            const double error = encode(w, importance, n, form, fitted.data());
            if (error < bestError) {
                bestError = error;
                best = form;
                std::memcpy(codes, fitted.data(), std::size_t(n));
            }
            trial = fitted;
        }
    }
    return best;
}

} // namespace dunmar::nn
