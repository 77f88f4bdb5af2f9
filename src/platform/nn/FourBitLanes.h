#pragma once

// The sweep of a 4-bit group's fit, kMaxFourBitGroups groups side by side, one
// a lane. Included by FourBitFit.cpp (the portable and AVX-512 forms) and by
// FourBitFitAvx2.cpp (built for AVX2): everything here has internal linkage,
// so the copies of each file never mix.
#include "platform/nn/FourBitFit.h"

#include <cstring>

#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace dunmar::nn {
namespace {

// The groups fitted together side by side, one a lane: a row of kLanes floats
// for each weight.
constexpr int kLanes = kMaxFourBitGroups;

// Ranges a little narrower and wider than the plain one, in fifths of a step.
constexpr int kSweepSteps = 9;

// The fit of L lanes at once (16 with AVX-512, 8 where a wider vector would go
// through the stack). Its helpers take and give vectors, which each instruction
// set passes its own way: each is inlined into every form of the fit, never
// called across them. The files that build it have no fused multiply-adds, and each
// lane's steps are its own, so every form gives the same bits.
template<int L>
struct LaneTypes
{
    typedef float Lanes __attribute__((vector_size(4 * L)));
    typedef int LaneInts __attribute__((vector_size(4 * L)));
    typedef unsigned LaneBits __attribute__((vector_size(4 * L)));
    typedef double LaneDoubles __attribute__((vector_size(8 * L)));
    typedef long long LaneLongs __attribute__((vector_size(8 * L)));
};

template<int L>
struct LaneFit
{
    using Lanes = typename LaneTypes<L>::Lanes;
    using LaneInts = typename LaneTypes<L>::LaneInts;
    using LaneBits = typename LaneTypes<L>::LaneBits;
    using LaneDoubles = typename LaneTypes<L>::LaneDoubles;
    using LaneLongs = typename LaneTypes<L>::LaneLongs;

    template<typename V>
    [[gnu::always_inline]] static V at(const void *p)
    {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // Weight j of each lane.
    [[gnu::always_inline]] static Lanes weightsAt(const float *w, int j)
    {
        return at<Lanes>(w + std::size_t(j) * kLanes);
    }

    // Each lane's code: round(clamp(t, 0, 15)), a value that is not a number giving 0
    // (as fourBitCode).
    [[gnu::always_inline]] static Lanes codesOf(Lanes t)
    {
        const Lanes zero = {}, top = zero + 15.0f;
#ifdef __AVX2__
        // Built for AVX2: maxps and minps give their second operand where the
        // first is not a number, as the comparisons below do, and t + 0.5 lies
        // in [0.5, 15.5], where rounding toward zero is the conversion to int
        // and back; the same values in half the instructions.
        if constexpr (L == 8) {
            __m256 v;
            std::memcpy(&v, &t, sizeof v);
            v = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(15.0f));
            v = _mm256_round_ps(_mm256_add_ps(v, _mm256_set1_ps(0.5f)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            std::memcpy(&t, &v, sizeof v);
            return t;
        }
#endif
        t = t > zero ? t : zero;
        t = t < top ? t : top;
        return __builtin_convertvector(__builtin_convertvector(t + 0.5f, LaneInts), Lanes);
    }

    // floatToBf16 in every lane.
    [[gnu::always_inline]] static LaneBits bf16Of(Lanes v)
    {
        const LaneBits u = at<LaneBits>(&v);
        const LaneBits rounded = (u + 0x7fffu + ((u >> 16) & 1u)) >> 16;
        return (u & 0x7fffffffu) > 0x7f800000u ? (u >> 16) | 0x40u : rounded;
    }

    // A form in every lane: its bf16 scale and bias, and the floats they read as.
    struct Forms
    {
        LaneBits scale, bias;
        Lanes s, b, perStep;
    };

    [[gnu::always_inline]] static Forms formsOf(Lanes scale, Lanes bias)
    {
        Forms f;
        f.scale = bf16Of(scale);
        f.bias = bf16Of(bias);
        const LaneBits s = f.scale << 16, b = f.bias << 16;
        f.s = at<Lanes>(&s);
        f.b = at<Lanes>(&b);
        const Lanes zero = {};
        f.perStep = f.s > zero ? (zero + 1.0f) / f.s : zero;
        return f;
    }

    [[gnu::always_inline]] static void take(LaneInts where, const Forms &from, Forms &to)
    {
        to.scale = where ? from.scale : to.scale;
        to.bias = where ? from.bias : to.bias;
        to.s = where ? from.s : to.s;
        to.b = where ? from.b : to.b;
        to.perStep = where ? from.perStep : to.perStep;
    }

    // The importance-weighted sums of a least-squares fit that change with the codes.
    struct Sums
    {
        Lanes q = {}, qq = {}, qw = {};
    };

    [[gnu::always_inline]] static void addSums(Sums &sums, float h, Lanes q, Lanes w)
    {
        const Lanes hq = h * q;
        sums.q += hq;
        sums.qq += hq * q;
        sums.qw += hq * w;
    }

    // The scale and bias that fit each lane's codes best by weighted least squares;
    // the lanes where the fit is determined and its scale positive are set.
    [[gnu::always_inline]] static LaneInts fitForms(double sh, Lanes shw, const Sums &sums, Forms &out)
    {
        const LaneDoubles q = __builtin_convertvector(sums.q, LaneDoubles),
                          qq = __builtin_convertvector(sums.qq, LaneDoubles),
                          qw = __builtin_convertvector(sums.qw, LaneDoubles),
                          w = __builtin_convertvector(shw, LaneDoubles);
        const LaneDoubles det = sh * qq - q * q;
        const LaneDoubles scale = (sh * qw - q * w) / det;
        const LaneDoubles bias = (qq * w - q * qw) / det;
        const LaneLongs fitted = (det > 0) & (scale > 0);
        out = formsOf(__builtin_convertvector(scale, Lanes), __builtin_convertvector(bias, Lanes));
        return __builtin_convertvector(fitted, LaneInts);
    }

    // The weighted squared error of each lane's codes for its form, and with `sums`
    // the sums of the fit to those codes.
    [[gnu::always_inline]] static Lanes errorsOf(const float *w, const float *h, int n, const Forms &f, Sums *sums)
    {
        Lanes error = {};
        for (int j = 0; j < n; ++j) {
            const Lanes wj = weightsAt(w, j);
            const Lanes q = codesOf((wj - f.b) * f.perStep);
            const Lanes d = f.s * q + f.b - wj;
            error += h[j] * d * d;
            if (sums)
                addSums(*sums, h[j], q, wj);
        }
        return error;
    }

    // The fit of each lane's group: the plain range is the first candidate; where
    // the group is not flat and h is given, each range of the sweep is fitted to
    // its codes, and the fit to the codes of that fit, each kept where its error
    // is the least so far. w, forms and codes start at the first of the L lanes.
    [[gnu::always_inline]] static void run(const float *w, const float *h, int n, FourBitGroup *forms,
                                           std::uint8_t *codes)
    {
        Lanes low = weightsAt(w, 0), high = low;
        for (int j = 1; j < n; ++j) {
            const Lanes wj = weightsAt(w, j);
            low = wj < low ? wj : low;
            high = wj > high ? wj : high;
        }
        const LaneInts sweep = high > low;
        Forms best = formsOf((high - low) / 15.0f, low);
        bool any = false;
        for (int g = 0; g < L; ++g)
            any = any || sweep[g];
        if (h && n <= kMaxFourBitGroup && any) {
            Lanes bestError = errorsOf(w, h, n, best, nullptr);
            double sh = 0;
            Lanes shw = {};
            for (int j = 0; j < n; ++j) {
                sh += double(h[j]);
                shw += h[j] * weightsAt(w, j);
            }
            // A lane that does not sweep keeps a finite range.
            const Lanes range = sweep ? high - low : Lanes{} + 1.0f;
            for (int step = 0; step < kSweepSteps; ++step) {
                const Lanes perValue = (15.0f + 0.2f * float(step - kSweepSteps / 2)) / range;
                Sums first;
                for (int j = 0; j < n; ++j) {
                    const Lanes wj = weightsAt(w, j);
                    addSums(first, h[j], codesOf(perValue * (wj - low)), wj);
                }
                Forms once, twice;
                const LaneInts onceFitted = fitForms(sh, shw, first, once) & sweep;
                Sums second;
                const Lanes onceError = errorsOf(w, h, n, once, &second);
                const LaneInts twiceFitted = fitForms(sh, shw, second, twice) & onceFitted;
                const Lanes twiceError = errorsOf(w, h, n, twice, nullptr);
                // The first least error wins, in the order of the ranges and their rounds.
                const LaneInts takeOnce = onceFitted & (onceError < bestError);
                take(takeOnce, once, best);
                bestError = takeOnce ? onceError : bestError;
                const LaneInts takeTwice = twiceFitted & (twiceError < bestError);
                take(takeTwice, twice, best);
                bestError = takeTwice ? twiceError : bestError;
            }
        }
        for (int j = 0; codes && j < n; ++j) {
            const Lanes q = codesOf((weightsAt(w, j) - best.b) * best.perStep);
            for (int g = 0; g < L; ++g)
                codes[std::size_t(j) * kLanes + std::size_t(g)] = std::uint8_t(q[g]);
        }
        for (int g = 0; g < L; ++g)
            forms[g] = FourBitGroup{std::uint16_t(best.scale[g]), std::uint16_t(best.bias[g])};
    }
};

// The fit of every one of the kLanes lanes, L at a time.
template<int L>
[[gnu::always_inline]] inline void fitLanes(const float *w, const float *h, int n, FourBitGroup *forms,
                                            std::uint8_t *codes)
{
    for (int first = 0; first < kLanes; first += L)
        LaneFit<L>::run(w + first, h, n, forms + first, codes ? codes + first : nullptr);
}

} // namespace

// The AVX2 form (FourBitFitAvx2.cpp).
void fitFourBitLanesAvx2(const float *w, const float *h, int n, FourBitGroup *forms, std::uint8_t *codes);

} // namespace dunmar::nn
