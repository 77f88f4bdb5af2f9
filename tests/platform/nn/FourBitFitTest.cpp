// One group's 4-bit form: value = scale × code + bias, scale and bias in bf16.
#include "platform/nn/FourBitFit.h"
#include "platform/nn/Kernels.h"
#include "platform/nn/SafeTensors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace dunmar::nn;

namespace {

// The weighted squared error of the codes as the form says they read.
double weightedError(const std::vector<float> &w, const std::vector<float> *h, FourBitGroup form, const std::uint8_t *codes)
{
    const double s = bf16ToFloat(form.scale), b = bf16ToFloat(form.bias);
    double e = 0;
    for (std::size_t j = 0; j < w.size(); ++j) {
        const double d = s * codes[j] + b - w[j];
        e += (h ? double((*h)[j]) : 1.0) * d * d;
    }
    return e;
}

// The plain range: the least value is the bias, a fifteenth of the range the
// scale, each code the nearest step.
FourBitGroup plainRange(const std::vector<float> &w, std::uint8_t *codes)
{
    const auto [low, high] = std::minmax_element(w.begin(), w.end());
    const FourBitGroup form{floatToBf16((*high - *low) / 15.0f), floatToBf16(*low)};
    const float s = bf16ToFloat(form.scale), b = bf16ToFloat(form.bias);
    for (std::size_t j = 0; j < w.size(); ++j)
        codes[j] = std::uint8_t(s > 0 ? std::clamp(int(std::lround((w[j] - b) / s)), 0, 15) : 0);
    return form;
}

} // namespace

// Hand-made groups: what the fit must give for each.
TEST(FourBitFit, HandMadeGroups)
{
    struct Case {
        const char *name;
        std::vector<float> w, h; // h empty: no importance
        double mostError;        // the weighted error the fit may leave
    };
    std::vector<float> grid(64), heavyBetween(64), heavyWeight(64, 1.0f), flat(64, 0.75f), silent(64, 0.0f);
    for (int j = 0; j < 64; ++j) {
        grid[std::size_t(j)] = 1.0f + 0.25f * float(j % 16);  // already on the form's steps
        heavyBetween[std::size_t(j)] = float(j % 16);         // steps of one...
    }
    heavyBetween[20] = 7.5f;                                   // ...and one value half way, that the activations lean on
    heavyWeight[20] = 1000.0f;
    const std::vector<Case> cases = {
        {"on the steps, no importance", grid, {}, 0.0},
        {"on the steps, equal importance", grid, std::vector<float>(64, 1.0f), 0.0},
        {"flat", flat, heavyWeight, 0.0},
        // The plain range leaves the heavy value half a step off, 1000 × 0.25:
        // the fit must do better.
        {"a heavy value between steps", heavyBetween, heavyWeight, 249.0},
        // No activation reached it: the plain range.
        {"silent columns", heavyBetween, silent, -1},
    };
    int checked = 0;
    for (const Case &c : cases) {
        std::uint8_t codes[64], plainCodes[64];
        const FourBitGroup fit = fitFourBitGroup(c.w.data(), c.h.empty() ? nullptr : c.h.data(), 64, codes);
        const FourBitGroup plain = plainRange(c.w, plainCodes);
        const std::vector<float> *h = c.h.empty() ? nullptr : &c.h;
        if (c.mostError < 0) {
            EXPECT_EQ(fit.scale, plain.scale) << c.name;
            EXPECT_EQ(fit.bias, plain.bias) << c.name;
            EXPECT_TRUE(std::equal(codes, codes + 64, plainCodes)) << c.name;
        } else {
            EXPECT_LE(weightedError(c.w, h, fit, codes), c.mostError + 1e-9) << c.name;
        }
        for (int j = 0; j < 64; ++j)
            EXPECT_LE(codes[j], 15) << c.name;
        ++checked;
    }
    EXPECT_EQ(checked, int(cases.size()));
}

// Seeded random groups with random importance: the fit's weighted error is
// never above the plain range's, and on most groups below it.
TEST(FourBitFit, NeverWorseThanThePlainRangeInTheWeightedError)
{
    std::mt19937 rng(11);
    std::normal_distribution<float> normal(0.0f, 0.02f);
    std::lognormal_distribution<float> spread(0.0f, 1.5f);
    int checked = 0, better = 0;
    for (int group = 0; group < 400; ++group) {
        const int n = group % 2 ? 64 : 128;
        std::vector<float> w(static_cast<std::size_t>(n)), h(static_cast<std::size_t>(n));
        for (float &v : w)
            v = normal(rng) * (group % 7 == 0 ? 10.0f : 1.0f);
        if (group % 5 == 0)
            w[std::size_t(group) % std::size_t(n)] *= 8.0f; // an outlier
        for (float &v : h)
            v = spread(rng);
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(n)), plainCodes(static_cast<std::size_t>(n));
        const FourBitGroup fit = fitFourBitGroup(w.data(), h.data(), n, codes.data());
        const FourBitGroup plain = plainRange(w, plainCodes.data());
        const double fitError = weightedError(w, &h, fit, codes.data());
        const double plainError = weightedError(w, &h, plain, plainCodes.data());
        EXPECT_LE(fitError, plainError * (1 + 1e-9)) << "group " << group;
        better += fitError < plainError * 0.99;
        ++checked;
    }
    EXPECT_EQ(checked, 400);
    EXPECT_GT(better, 300);
}

// Groups fitted together, with gaps between them on both sides and more of
// them than one batch holds: each gets the fit it gets alone, and nothing
// between them is written.
TEST(FourBitFit, GroupsFittedTogetherGetTheirOwnFits)
{
    constexpr int n = 64, count = kMaxFourBitGroups + 5;
    constexpr std::size_t stride = 80, codeStride = 72;
    std::mt19937 rng(5);
    std::normal_distribution<float> normal(0.0f, 0.03f);
    std::lognormal_distribution<float> spread(0.0f, 1.0f);
    std::vector<float> w(stride * count), h(n);
    for (float &v : w)
        v = normal(rng);
    for (float &v : h)
        v = spread(rng);
    std::fill_n(w.begin() + 3 * stride, n, 0.25f); // a flat group
    w[7 * stride + 9] = 1.5f;                       // an outlier
    std::vector<std::uint8_t> codes(codeStride * count, 0xEE);
    std::vector<FourBitGroup> forms(count);
    fitFourBitGroups(w.data(), stride, h.data(), n, count, codes.data(), codeStride, forms.data());
    int checked = 0;
    for (int g = 0; g < count; ++g) {
        std::uint8_t alone[n];
        const FourBitGroup fit = fitFourBitGroup(w.data() + g * stride, h.data(), n, alone);
        EXPECT_EQ(forms[g].scale, fit.scale) << "group " << g;
        EXPECT_EQ(forms[g].bias, fit.bias) << "group " << g;
        EXPECT_TRUE(std::equal(alone, alone + n, codes.begin() + std::ptrdiff_t(g * codeStride))) << "group " << g;
        EXPECT_TRUE(std::all_of(codes.begin() + std::ptrdiff_t(g * codeStride + n),
                                codes.begin() + std::ptrdiff_t((g + 1) * codeStride), [](std::uint8_t c) { return c == 0xEE; }))
            << "past group " << g;
        ++checked;
    }
    EXPECT_EQ(checked, count);
}

// Sixteen groups in lanes, one of them flat and one with an outlier: every
// kernel set this processor runs gives the portable set's forms and codes, bit
// for bit.
TEST(FourBitFit, EverySetFitsAsThePortableOne)
{
    constexpr int n = 64, lanes = kMaxFourBitGroups;
    std::mt19937 rng(23);
    std::normal_distribution<float> normal(0.0f, 0.02f);
    std::lognormal_distribution<float> spread(0.0f, 1.5f);
    const std::vector<const Kernels *> sets = availableKernels();
    int checked = 0;
    for (int round = 0; round < 8; ++round) {
        std::vector<float> w(std::size_t(n) * lanes), h(n);
        for (float &v : w)
            v = normal(rng) * (round % 3 == 0 ? 10.0f : 1.0f);
        for (float &v : h)
            v = spread(rng);
        w[std::size_t(round) * lanes + std::size_t(round)] = 0.5f;
        for (int j = 0; j < n; ++j)
            w[std::size_t(j) * lanes + lanes - 1] = 0.125f;
        FourBitGroup portable[lanes];
        std::vector<std::uint8_t> portableCodes(w.size());
        fitFourBitLanes(portableKernels(), w.data(), h.data(), n, portable, portableCodes.data());
        for (const Kernels *set : sets) {
            FourBitGroup forms[lanes];
            std::vector<std::uint8_t> codes(w.size(), 0xEE);
            fitFourBitLanes(*set, w.data(), h.data(), n, forms, codes.data());
            for (int g = 0; g < lanes; ++g) {
                EXPECT_EQ(forms[g].scale, portable[g].scale) << set->name << " lane " << g;
                EXPECT_EQ(forms[g].bias, portable[g].bias) << set->name << " lane " << g;
            }
            EXPECT_EQ(codes, portableCodes) << set->name;
            ++checked;
        }
    }
    EXPECT_GE(sets.size(), 1u);
    EXPECT_EQ(checked, 8 * int(sets.size()));
}
