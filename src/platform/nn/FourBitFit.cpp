#include "platform/nn/FourBitFit.h"

#include "platform/nn/CheckedRange.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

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

// The codes are 0…15: each lane's low byte is the code. Picked by a shuffle,
// which the compiler keeps in vector registers (a conversion goes lane by lane).
DUNMAR_GROUP_INLINE void storeCodes(GroupInts q, std::uint8_t *out)
{
    typedef unsigned char LaneBytes __attribute__((vector_size(32)));
    LaneBytes all;
    std::memcpy(&all, &q, sizeof all);
    const GroupBytes b = __builtin_shufflevector(all, all, 0, 4, 8, 12, 16, 20, 24, 28);
    std::memcpy(out, &b, sizeof b);
}

// The codes of `w` for the form as bf16 holds it, and their weighted squared
// error: eight lanes of floats, then their sum in double (the same on every
// processor; the AVX2 form only fuses each lane's multiply and add). n is a
// multiple of 8. The codes go to `codes` as bytes, or without it to `asFloats`.
DUNMAR_RANGE_CHECKED DUNMAR_GROUP_CLONES double encode(const float *w, const float *h, int n, FourBitGroup form,
                                                       std::uint8_t *codes, float *asFloats = nullptr)
{
    const float s = bf16ToFloat(form.scale), b = bf16ToFloat(form.bias);
    const float perStep = s > 0 ? 1.0f / s : 0.0f;
    GroupFloats lanes = {};
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const GroupFloats wv = floatsAt(w + j);
        const GroupInts q = codesOf((wv - b) * perStep);
        const GroupFloats qf = __builtin_convertvector(q, GroupFloats);
        if (codes)
            storeCodes(q, codes + j);
        else
            std::memcpy(asFloats + j, &qf, sizeof qf);
        const GroupFloats d = s * qf + b - wv;
        lanes += (h ? floatsAt(h + j) : GroupFloats{} + 1.0f) * d * d;
    }
    double error = 0;
    for (int l = 0; l < 8; ++l)
        error += double(lanes[l]);
    for (; j < n; ++j) {
        const int q = fourBitCode((w[j] - b) * perStep);
        if (codes)
            codes[j] = std::uint8_t(q);
        else
            asFloats[j] = float(q);
        const float d = s * float(q) + b - w[j];
        error += double((h ? h[j] : 1.0f) * d * d);
    }
    return error;
}

// The codes of each weight's steps above `low`, `perValue` steps a unit.
// The sweep keeps its codes as floats: the sums take them as they are.
DUNMAR_GROUP_CLONES void trialCodes(const float *w, int n, float low, float perValue, float *codes)
{
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const GroupFloats q = __builtin_convertvector(codesOf(perValue * (floatsAt(w + j) - low)), GroupFloats);
        std::memcpy(codes + j, &q, sizeof q);
    }
    for (; j < n; ++j)
        codes[j] = float(fourBitCode(perValue * (w[j] - low)));
}

// Codes kept as floats back to bytes.
DUNMAR_GROUP_CLONES void codesToBytes(const float *codes, int n, std::uint8_t *out)
{
    int j = 0;
    for (; j + 8 <= n; j += 8)
        storeCodes(__builtin_convertvector(floatsAt(codes + j), GroupInts), out + j);
    for (; j < n; ++j)
        out[j] = std::uint8_t(codes[j]);
}

// The weighted sums of the least-squares fit of scale and bias to the codes.
DUNMAR_GROUP_CLONES void fitSums(const float *w, const float *h, const float *codes, int n, double out[5])
{
    GroupFloats sh = {}, shq = {}, shqq = {}, shw = {}, shqw = {};
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const GroupFloats q = floatsAt(codes + j), hj = floatsAt(h + j), wj = floatsAt(w + j);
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

// The scale and bias that fit the codes best by weighted least squares, when
// the fit is determined and its scale positive.
bool fitForm(const float *w, const float *h, const float *codes, int n, FourBitGroup &form)
{
    double sums[5];
    fitSums(w, h, codes, n, sums);
    const double sh = sums[0], shq = sums[1], shqq = sums[2], shw = sums[3], shqw = sums[4];
    const double det = sh * shqq - shq * shq;
    if (!(det > 0))
        return false;
    const double scale = (sh * shqw - shq * shw) / det;
    const double bias = (shqq * shw - shq * shqw) / det;
    if (!(scale > 0))
        return false;
    form = FourBitGroup{floatToBf16(float(scale)), floatToBf16(float(bias))};
    return true;
}

// Ranges a little narrower and wider than the plain one, in fifths of a step.
constexpr int kSweepSteps = 9;

// One range of one group: the codes it gives, the fit to those and its codes,
// then the fit to those and its codes.
struct SweepTrial
{
    float *first = nullptr, *second = nullptr; // n codes each
    FourBitGroup forms[2];
    double errors[2] = {0, 0};
    int rounds = 0; // the fits made: 0, 1 or 2
};

} // namespace

// Some forty passes over each group: checked once here, not at every value.
// The trials of every group and range are independent until the choice, so
// each stage runs across all of them: their chains of sums overlap in the
// processor rather than waiting on each other. Each trial's arithmetic, and
// the order of the choice, are those of one group alone.
DUNMAR_RANGE_CHECKED void fitFourBitGroups(const float *w, std::size_t stride, const float *importance, int n,
                                           int count, std::uint8_t *codes, std::size_t codeStride,
                                           FourBitGroup *forms)
{
    for (; count > kMaxFourBitGroups; count -= kMaxFourBitGroups) {
        fitFourBitGroups(w, stride, importance, n, kMaxFourBitGroups, codes, codeStride, forms);
        w += kMaxFourBitGroups * stride;
        codes += kMaxFourBitGroups * codeStride;
        forms += kMaxFourBitGroups;
    }
    if (count <= 0)
        return;
    checkRange(w, ((std::size_t(count) - 1) * stride + std::size_t(n)) * sizeof(float));
    checkRange(codes, (std::size_t(count) - 1) * codeStride + std::size_t(n));
    if (importance)
        checkRange(importance, std::size_t(n) * sizeof(float));
    std::array<float, kMaxFourBitGroups> lows{}, highs{};
    std::array<double, kMaxFourBitGroups> bestErrors{};
    std::array<bool, kMaxFourBitGroups> sweeps{};
    for (int g = 0; g < count; ++g) {
        const float *wg = w + std::size_t(g) * stride;
        const auto [lowAt, highAt] = std::minmax_element(wg, wg + n);
        lows[g] = *lowAt;
        highs[g] = *highAt;
        forms[g] = FourBitGroup{floatToBf16((highs[g] - lows[g]) / 15.0f), floatToBf16(lows[g])};
        bestErrors[g] = encode(wg, importance, n, forms[g], codes + std::size_t(g) * codeStride);
        sweeps[g] = importance && highs[g] > lows[g] && n <= kMaxFourBitGroup;
    }
    if (std::none_of(sweeps.begin(), sweeps.begin() + count, [](bool b) { return b; }))
        return;
    std::array<SweepTrial, kMaxFourBitGroups * kSweepSteps> trials;
    // The trials' codes side by side, n apart.
    thread_local std::vector<float> codeSpace;
    codeSpace.resize(trials.size() * 2 * std::size_t(n));
    for (std::size_t t = 0; t < trials.size(); ++t) {
        trials[t].first = codeSpace.data() + 2 * t * std::size_t(n);
        trials[t].second = trials[t].first + n;
    }
    const auto sweep = [&](auto &&each) {
        for (int g = 0; g < count; ++g)
            for (int step = 0; sweeps[g] && step < kSweepSteps; ++step)
                each(g, step, trials[std::size_t(g * kSweepSteps + step)], w + std::size_t(g) * stride);
    };
    sweep([&](int g, int step, SweepTrial &t, const float *wg) {
        const float perValue = (15.0f + 0.2f * float(step - kSweepSteps / 2)) / (highs[g] - lows[g]);
        trialCodes(wg, n, lows[g], perValue, t.first);
        t.rounds = fitForm(wg, importance, t.first, n, t.forms[0]) ? 1 : 0;
    });
    sweep([&](int, int, SweepTrial &t, const float *wg) {
        if (t.rounds == 1)
            t.errors[0] = encode(wg, importance, n, t.forms[0], nullptr, t.second);
    });
    sweep([&](int, int, SweepTrial &t, const float *wg) {
        if (t.rounds == 1 && fitForm(wg, importance, t.second, n, t.forms[1]))
            t.rounds = 2;
    });
    sweep([&](int, int, SweepTrial &t, const float *wg) {
        if (t.rounds == 2)
            t.errors[1] = encode(wg, importance, n, t.forms[1], nullptr, t.first);
    });
    // The first least error wins, in the order of the ranges and their rounds.
    sweep([&](int g, int, SweepTrial &t, const float *) {
        for (int round = 0; round < t.rounds; ++round) {
            if (t.errors[round] < bestErrors[g]) {
                bestErrors[g] = t.errors[round];
                forms[g] = t.forms[round];
                codesToBytes(round == 0 ? t.second : t.first, n, codes + std::size_t(g) * codeStride);
            }
        }
    });
}

FourBitGroup fitFourBitGroup(const float *w, const float *importance, int n, std::uint8_t *codes)
{
    FourBitGroup form;
    fitFourBitGroups(w, std::size_t(n), importance, n, 1, codes, std::size_t(n), &form);
    return form;
}

} // namespace dunmar::nn
