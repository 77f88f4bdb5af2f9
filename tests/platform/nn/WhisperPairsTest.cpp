#include "EmulatedPairForms.h"

#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/HalfMatmul.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace dunmar::nn;

namespace {

std::uint16_t half(float v)
{
    const _Float16 h = static_cast<_Float16>(v);
    std::uint16_t bits;
    std::memcpy(&bits, &h, 2);
    return bits;
}

float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The forms under test: the emulated steps everywhere, the processor's own
// where it has the units.
struct FormsCase
{
    const char *name;
    const char *missing;
    const detail::PairForms *(*forms)();
};

const FormsCase kForms[] = {
    {"emulated", "", [] { return &detail::emulatedBf16Forms(); }},
    {"avx512bf16", "no AVX-512 BF16 on this processor (or another kernel set is chosen)", detail::bf16Forms},
};

class PairForms : public ::testing::TestWithParam<FormsCase>
{
protected:
    void SetUp() override
    {
        forms = GetParam().forms();
        if (!forms)
            GTEST_SKIP() << GetParam().missing;
        before = detail::pairForms();
    }
    void TearDown() override
    {
        if (forms)
            detail::usePairForms(before);
    }
    const detail::PairForms *forms = nullptr;
    const detail::PairForms *before = nullptr;
};

} // namespace

TEST(WhisperPairs, PairsHoldBothValuesRoundedToNearestEven)
{
    // bf16 keeps 8 significant bits: 1 + 2⁻⁸ lies halfway between 1 and
    // 1 + 2⁻⁷ and goes to the even 1; 1 + 3·2⁻⁸ halfway between 1 + 2⁻⁷ and
    // 1 + 2⁻⁶ goes to the even 1 + 2⁻⁶; a hair above half goes up; the
    // largest float rounds to infinity; a signalling NaN stays a NaN.
    struct Case { std::uint32_t first, second, pair; };
    const Case cases[] = {
        {0x3f800000u, 0xc0000000u, 0xc0003f80u}, // 1, −2
        {0x3f808000u, 0x3f818000u, 0x3f823f80u},
        {0x3f808001u, 0x00000000u, 0x00003f81u},
        {0x7f7fffffu, 0x80000000u, 0x80007f80u}, // largest float, −0
        {0x7f800001u, 0xff800000u, 0xff807fc0u}, // NaN, −∞
    };
    for (const Case &c : cases)
        EXPECT_EQ(detail::bf16Pair(fromBits(c.first), fromBits(c.second)), c.pair) << std::hex << c.first << " " << c.second;
}

TEST_P(PairForms, TilesAndPanelsAgreeWithThePortableOnes)
{
    // Tiles over 1 to 150 pairs (odd counts leave one step after the pairs of
    // steps), set and added, into rows 20 apart; weight panels of 1 to 16 fp16
    // rows, depths odd and even, under, at and past whole steps of 16, with
    // infinities, a NaN, the largest half and a subnormal among the weights.
    const detail::PairForms &plain = detail::portablePairForms();
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    int compared = 0;
    for (int pairs : {1, 2, 3, 64, 127, 128, 150})
        for (bool add : {false, true}) {
            std::vector<std::uint32_t> a(std::size_t(pairs) * 6), b(std::size_t(pairs) * 16);
            for (auto *v : {&a, &b})
                for (std::uint32_t &p : *v)
                    p = detail::bf16Pair(value(rng), value(rng));
            std::vector<float> fast(6 * 20);
            for (float &x : fast)
                x = value(rng);
            std::vector<float> slow = fast;
            forms->tile(pairs, a.data(), b.data(), fast.data(), 20, add);
            plain.tile(pairs, a.data(), b.data(), slow.data(), 20, add);
            for (std::size_t i = 0; i < fast.size(); ++i, ++compared)
                ASSERT_NEAR(fast[i], slow[i], 2e-6f * float(pairs + 1)) << pairs << " pairs" << (add ? ", added" : "") << " at " << i;
        }
    for (int rows : {1, 8, 9, 16})
        for (int depth : {1, 2, 15, 16, 17, 255, 256, 300}) {
            constexpr std::size_t stride = 311;
            std::vector<std::uint16_t> w(16 * stride);
            for (auto &h : w)
                h = half(value(rng));
            w[3] = 0x7c00;      // ∞
            w[stride + 5] = 0xfc00; // −∞
            w[2 * stride] = 0x7e01; // NaN
            w[7 * stride + 16] = 0x7bff; // 65504
            w[15 * stride + 1] = 0x0003; // subnormal
            const std::size_t size = std::size_t((depth + 1) / 2) * 16;
            std::vector<std::uint32_t> fast(size, 0xdeadbeefu), slow = fast;
            forms->panelHalf(w.data(), stride, rows, depth, fast.data());
            plain.panelHalf(w.data(), stride, rows, depth, slow.data());
            for (std::size_t i = 0; i < size; ++i, ++compared)
                ASSERT_EQ(fast[i], slow[i]) << rows << " rows, depth " << depth << " at " << i;
        }
    EXPECT_EQ(compared, 7 * 2 * 120 + 4 * 16 * (1 + 1 + 8 + 8 + 9 + 128 + 128 + 150));
}

TEST_P(PairForms, Bf16ProductsStayWithinTheirRounding)
{
    // Rows and weights rounded to 8 significant bits (at most 2⁻⁸ of each
    // away), their products added in float: each output within
    // Σ|x·w| · (2⁻⁷ + 2⁻¹⁶ + k·2⁻²³) of the exact product of the fp16 weights,
    // and exactly it for values of n/64 (|n| ≤ 128: exact in bf16, partial
    // sums exact in float). Shapes: rows off the 6-row panels, outputs off the
    // 16-wide tile and the 64-wide task, depths odd (one pair left half
    // empty) and past one 256-deep slice, one product added to its output.
    detail::usePairForms(forms);
    struct Case { int m, n, k; bool exact, add; };
    const Case cases[] = {{16, 16, 8, true, false}, {17, 33, 31, true, true}, {100, 80, 96, false, false},
                          {23, 130, 65, false, true}, {40, 70, 600, true, false}, {61, 20, 301, false, false}};
    ThreadPool pool(3);
    std::mt19937 rng(22);
    std::uniform_int_distribution<int> step(-128, 128);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    int checked = 0;
    for (const Case &c : cases) {
        const auto draw = [&] { return c.exact ? float(step(rng)) / 64 : value(rng); };
        std::vector<float> x(std::size_t(c.m) * std::size_t(c.k)), bias(std::size_t(c.n)), w(std::size_t(c.n) * std::size_t(c.k));
        std::vector<std::uint16_t> halves(w.size());
        for (float &v : x)
            v = draw();
        for (float &v : bias)
            v = draw();
        for (std::size_t i = 0; i < w.size(); ++i) {
            halves[i] = half(draw());
            w[i] = f16ToFloat(halves[i]);
        }
        const WeightMatrix matrix{c.n, c.k, DType::F16, halves.data()};
        std::vector<float> y(std::size_t(c.m) * std::size_t(c.n));
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = c.add ? float(i % 7) / 8 : NAN;
        const std::vector<float> before = y;
        const Product product{&matrix, &bias, y.data(), c.add};
        linearMany(x.data(), c.m, &product, 1, pool, Inputs::Bf16);
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.n; ++j, ++checked) {
                const std::size_t at = std::size_t(i) * std::size_t(c.n) + std::size_t(j);
                double exact = bias[std::size_t(j)] + (c.add ? before[at] : 0.0), size = 0;
                for (int t = 0; t < c.k; ++t) {
                    const double xw = double(x[std::size_t(i) * std::size_t(c.k) + std::size_t(t)]) * w[std::size_t(j) * std::size_t(c.k) + std::size_t(t)];
                    exact += xw;
                    size += std::fabs(xw);
                }
                const double bound = c.exact ? 1e-4 : size * (std::ldexp(1.0, -7) + std::ldexp(1.0, -16) + c.k * std::ldexp(1.0, -23)) + 1e-6;
                ASSERT_NEAR(y[at], exact, bound) << c.m << "×" << c.n << "×" << c.k << " at " << i << "," << j;
            }
    }
    EXPECT_EQ(checked, 16 * 16 + 17 * 33 + 100 * 80 + 23 * 130 + 40 * 70 + 61 * 20);
}

INSTANTIATE_TEST_SUITE_P(Sets, PairForms, ::testing::ValuesIn(kForms), [](const auto &info) { return std::string(info.param.name); });
