// The 4-bit form fitted to the inputs a product meets: each column's rounding
// error carried into the columns after it.
#include "platform/nn/FourBitFeedback.h"
#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace dunmar::nn;

namespace {

constexpr int kCols = 128, kGroup = 64;

struct Fitted
{
    std::vector<std::uint8_t> codes;
    std::vector<FourBitGroup> forms;
    float value(int r, int j, int cols) const  // what code (r, j) reads as
    {
        const FourBitGroup f = forms[std::size_t(r) * std::size_t(cols / kGroup) + std::size_t(j / kGroup)];
        return bf16ToFloat(f.scale) * float(codes[std::size_t(r) * std::size_t(cols) + std::size_t(j)]) + bf16ToFloat(f.bias);
    }
};

Fitted fit(const std::vector<float> &w, int rows, const InputFactor &inputs, ThreadPool *pool = nullptr)
{
    Fitted out{std::vector<std::uint8_t>(w.size()), std::vector<FourBitGroup>(w.size() / kGroup)};
    fitFourBitRows(w.data(), rows, kGroup, inputs, pool, out.codes.data(), out.forms.data());
    return out;
}

} // namespace

TEST(FourBitFeedback, SecondMomentsAddUp)
{
    const std::vector<float> rows = {1, 2, 3, 4};
    std::vector<double> xx = {1, 0, 0, 1};
    addSecondMoments(rows.data(), 2, 2, xx.data(), nullptr);
    EXPECT_EQ(xx, (std::vector<double>{11, 14, 0, 21}));
    divideSecondMoments(xx.data(), 2, 2.0, nullptr);
    EXPECT_EQ(xx, (std::vector<double>{5.5, 7, 0, 10.5}));
}

// Columns over several pieces of the sum, with and without threads: each entry
// on and above the diagonal is what it was plus the sum of x_i x_j over the
// rows; those below are left as they were.
TEST(FourBitFeedback, SecondMomentsOverManyColumns)
{
    constexpr int kRows = 7, kColumns = 37;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> x(std::size_t(kRows * kColumns));
    for (float &v : x)
        v = value(random);
    std::vector<double> before(std::size_t(kColumns * kColumns));
    for (double &v : before)
        v = value(random);
    ThreadPool pool(3);
    for (ThreadPool *threads : {static_cast<ThreadPool *>(nullptr), &pool}) {
        std::vector<double> xx = before;
        addSecondMoments(x.data(), kRows, kColumns, xx.data(), threads);
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kColumns; ++j) {
                double expected = before[std::size_t(i * kColumns + j)];
                for (int t = 0; j >= i && t < kRows; ++t)
                    expected += double(x[std::size_t(t * kColumns + i)]) * double(x[std::size_t(t * kColumns + j)]);
                ASSERT_NEAR(xx[std::size_t(i * kColumns + j)], expected, 1e-4) << i << ", " << j;
            }
    }
}

// One row of two groups, every weight on the steps 0…15 of one but the first,
// 3.45, which rounds to 3 and leaves about 0.45 (the fit may shift the
// group's step a little towards it). One column at 7, in the other group or
// in the first one's either half, is the only one whose input goes with
// column 0's (mean square of column 0: 4, of the rest 1).
// The rule: H = half the off-diagonal, the diagonal plus a hundredth of its
// mean; that column moves by 0.45 × H[0][p] / H[p][p].
TEST(FourBitFeedback, AWeightMovesByTheErrorOfAColumnItsInputGoesWith)
{
    struct Case {
        const char *name;
        int partner;     // its column
        double together; // mean of x₀ x_p
        int code;        // of column p
    };
    const double damping = 0.01 * (4.0 + 127.0) / 128.0;
    const double moves = 0.4 * 0.5 * 3.0 / (1.0 + damping); // over half a step, from an error of 0.4 or more
    ASSERT_GT(moves, 0.5);
    const std::vector<Case> cases = {
        {"no correlation", 64, 0.0, 7},
        {"together", 64, 3.0, 8},
        {"against each other", 64, -3.0, 6},
        {"together, in its own group", 1, 3.0, 8},
        {"against each other, in its own group", 1, -3.0, 6},
        {"together, in its group's second half", 40, 3.0, 8},
        {"no correlation, in its own group", 40, 0.0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t p = std::size_t(c.partner);
        std::vector<float> w(kCols);
        for (int j = 0; j < kCols; ++j)
            w[std::size_t(j)] = float(j % 16);
        w[0] = 3.45f;
        w[p] = 7.0f;
        std::vector<double> moments(kCols * kCols, 0.0);
        for (int j = 0; j < kCols; ++j)
            moments[std::size_t(j) * kCols + std::size_t(j)] = 1.0;
        moments[0] = 4.0;
        moments[p] = moments[p * kCols] = c.together;
        const auto inputs = InputFactor::of(moments.data(), kCols, nullptr);
        ASSERT_FALSE(inputs->feedback.empty());
        const Fitted f = fit(w, 1, *inputs);
        EXPECT_EQ(f.codes[0], 3);
        EXPECT_EQ(f.codes[p], c.code);
        // Every other weight is on its steps and keeps its code.
        for (int j = 1; j < kCols; ++j) {
            if (std::size_t(j) != p) {
                EXPECT_EQ(f.codes[std::size_t(j)], j % 16) << j;
            }
        }
    }
}

// Moments that are no second moments at all: each group is fitted on its own.
TEST(FourBitFeedback, MomentsThatAreNotPositiveDefiniteGiveNoFeedback)
{
    struct Case {
        const char *name;
        double diagonal, offDiagonal;
    };
    const std::vector<Case> cases = {
        {"silent inputs", 0.0, 0.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"more together than each alone", 1.0, 5.0},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> w(4 * kCols);
    for (float &v : w)
        v = value(random);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> moments(kCols * kCols, c.offDiagonal);
        for (int j = 0; j < kCols; ++j)
            moments[std::size_t(j) * kCols + std::size_t(j)] = c.diagonal;
        const auto inputs = InputFactor::of(moments.data(), kCols, nullptr);
        EXPECT_TRUE(inputs->feedback.empty());
        const Fitted f = fit(w, 4, *inputs);
        for (int r = 0; r < 4; ++r)
            for (int g = 0; g < kCols / kGroup; ++g) {
                std::uint8_t codes[kGroup];
                const std::vector<float> weight(inputs->weight.begin() + g * kGroup, inputs->weight.begin() + (g + 1) * kGroup);
                const FourBitGroup alone = fitFourBitGroup(w.data() + r * kCols + g * kGroup, weight.data(), kGroup, codes);
                const FourBitGroup got = f.forms[std::size_t(r * (kCols / kGroup) + g)];
                EXPECT_EQ(got.scale, alone.scale);
                EXPECT_EQ(got.bias, alone.bias);
                for (int j = 0; j < kGroup; ++j)
                    EXPECT_EQ(f.codes[std::size_t(r * kCols + g * kGroup + j)], codes[j]);
            }
    }
}

// Inputs whose columns go together (a few hidden sources mixed): on inputs
// the fit never saw, drawn the same way, the products of the form fitted
// with feedback err less than those of each group fitted alone.
TEST(FourBitFeedback, ProductsErrLessOnInputsLikeTheCalibration)
{
    constexpr int kRows = 48, kSources = 24, kSeen = 256, kUnseen = 512, kTrials = 12;
    ThreadPool pool(4);
    int better = 0, trials = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        std::mt19937 random(100 + unsigned(trial));
        std::normal_distribution<float> normal;
        std::vector<float> mixing(kSources * kCols);
        for (float &v : mixing)
            v = normal(random);
        const auto inputsOf = [&](int n) {
            std::vector<float> x(std::size_t(n) * kCols, 0.0f);
            for (int t = 0; t < n; ++t)
                for (int s = 0; s < kSources; ++s) {
                    const float z = normal(random);
                    for (int j = 0; j < kCols; ++j)
                        x[std::size_t(t) * kCols + std::size_t(j)] += z * mixing[std::size_t(s) * kCols + std::size_t(j)];
                }
            return x;
        };
        const std::vector<float> seen = inputsOf(kSeen), unseen = inputsOf(kUnseen);
        std::vector<float> w(kRows * kCols);
        for (float &v : w)
            v = normal(random);
        std::vector<double> moments(kCols * kCols, 0.0);
        addSecondMoments(seen.data(), kSeen, kCols, moments.data(), &pool);
        divideSecondMoments(moments.data(), kCols, double(kSeen), &pool);
        const auto inputs = InputFactor::of(moments.data(), kCols, &pool);
        ASSERT_FALSE(inputs->feedback.empty());
        InputFactor alone = *inputs;
        alone.feedback.clear();
        const Fitted carried = fit(w, kRows, *inputs, &pool), apart = fit(w, kRows, alone, &pool);
        const auto productError = [&](const Fitted &f) {
            double e = 0;
            for (int t = 0; t < kUnseen; ++t)
                for (int r = 0; r < kRows; ++r) {
                    double d = 0;
                    for (int j = 0; j < kCols; ++j)
                        d += double(unseen[std::size_t(t) * kCols + std::size_t(j)])
                             * double(f.value(r, j, kCols) - w[std::size_t(r) * kCols + std::size_t(j)]);
                    e += d * d;
                }
            return e;
        };
        const double withFeedback = productError(carried), without = productError(apart);
        ++trials;
        better += withFeedback < 0.8 * without ? 1 : 0;
    }
    EXPECT_EQ(trials, kTrials);
    EXPECT_EQ(better, kTrials);
}

// The rows share out over the pool's threads: the same form as on one.
TEST(FourBitFeedback, ThePoolGivesTheSameForm)
{
    std::mt19937 random(3);
    std::normal_distribution<float> normal;
    std::vector<float> x(200 * kCols), w(40 * kCols);
    for (float &v : x)
        v = normal(random);
    for (int t = 0; t < 200; ++t)
        x[std::size_t(t) * kCols + 1] += x[std::size_t(t) * kCols];
    for (float &v : w)
        v = normal(random);
    std::vector<double> moments(kCols * kCols, 0.0);
    addSecondMoments(x.data(), 200, kCols, moments.data(), nullptr);
    ThreadPool pool(4);
    const auto one = InputFactor::of(moments.data(), kCols, nullptr), shared = InputFactor::of(moments.data(), kCols, &pool);
    EXPECT_EQ(one->feedback, shared->feedback);
    const Fitted a = fit(w, 40, *one), b = fit(w, 40, *one, &pool);
    EXPECT_EQ(a.codes, b.codes);
}

// Weights as a damaged or odd file may hold them (not numbers, infinities,
// huge and tiny values beside ordinary ones): every code is on the scale and
// a row of finite, ordinary weights keeps finite forms.
TEST(FourBitFeedback, AnyWeightsGiveCodesOnTheScale)
{
    constexpr int kRows = 8, kMatrices = 60;
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f, -3e38f, 1e-30f, 0.0f};
    std::mt19937 random(11);
    std::normal_distribution<float> normal;
    std::uniform_int_distribution<int> pick(0, int(std::size(odd)) - 1), column(0, kCols - 1);
    std::vector<float> x(300 * kCols);
    for (float &v : x)
        v = normal(random);
    std::vector<double> moments(kCols * kCols, 0.0);
    addSecondMoments(x.data(), 300, kCols, moments.data(), nullptr);
    const auto inputs = InputFactor::of(moments.data(), kCols, nullptr);
    ASSERT_FALSE(inputs->feedback.empty());
    int checked = 0;
    for (int m = 0; m < kMatrices; ++m) {
        std::vector<float> w(kRows * kCols);
        for (float &v : w)
            v = normal(random);
        // Odd values in the odd rows only.
        for (int r = 1; r < kRows; r += 2)
            for (int k = 0; k < 1 + m % 5; ++k)
                w[std::size_t(r * kCols + column(random))] = odd[pick(random)];
        const Fitted f = fit(w, kRows, *inputs);
        for (std::uint8_t c : f.codes)
            ASSERT_LE(c, 15);
        for (int r = 0; r < kRows; r += 2)
            for (int g = 0; g < kCols / kGroup; ++g) {
                const FourBitGroup form = f.forms[std::size_t(r * (kCols / kGroup) + g)];
                EXPECT_TRUE(std::isfinite(bf16ToFloat(form.scale)) && std::isfinite(bf16ToFloat(form.bias)));
                ++checked;
            }
    }
    EXPECT_EQ(checked, kMatrices * (kRows / 2) * (kCols / kGroup));
}

// Wider than a span: the moments are summed for pairs of columns in one span
// only, upper triangle, the rest left as it was, and no column's feedback reaches a column of
// another span, while within the last span every pair has some.
TEST(FourBitFeedback, MomentsAndFeedbackStayWithinTheirSpan)
{
    constexpr int kRows = 96, kColumns = kFeedbackSpan + 64;
    std::mt19937 random(13);
    std::normal_distribution<float> value(0.0f, 1.0f);
    std::vector<float> x(std::size_t(kRows) * kColumns);
    for (float &v : x)
        v = value(random);
    ThreadPool pool(4);
    std::vector<double> xx(std::size_t(kColumns) * kColumns, 5.0);
    addSecondMoments(x.data(), kRows, kColumns, xx.data(), &pool);
    int checked = 0;
    for (const auto &[i, j] : {std::pair{0, 1}, std::pair{kFeedbackSpan - 1, 3}, std::pair{kFeedbackSpan, kColumns - 1},
                              std::pair{5, kFeedbackSpan}, std::pair{kColumns - 1, 7},
                              std::pair{9, 4}, std::pair{kColumns - 1, kFeedbackSpan + 2}}) {
        const bool same = i / kFeedbackSpan == j / kFeedbackSpan && j >= i;
        double expected = 5.0;
        for (int t = 0; same && t < kRows; ++t)
            expected += double(x[std::size_t(t) * kColumns + std::size_t(i)]) * double(x[std::size_t(t) * kColumns + std::size_t(j)]);
        EXPECT_NEAR(xx[std::size_t(i) * kColumns + std::size_t(j)], expected, 1e-3) << i << ", " << j;
        ++checked;
    }
    EXPECT_EQ(checked, 7);
    // The moments as a mean: the factor has feedback within each span and none across.
    std::vector<double> moments(std::size_t(kColumns) * kColumns, 0.0);
    addSecondMoments(x.data(), kRows, kColumns, moments.data(), &pool);
    divideSecondMoments(moments.data(), kColumns, double(kRows), &pool);
    const auto factor = InputFactor::of(moments.data(), kColumns, &pool);
    ASSERT_FALSE(factor->feedback.empty());
    for (int i = 0; i < kFeedbackSpan; ++i)
        for (int k = kFeedbackSpan; k < kColumns; ++k)
            ASSERT_EQ(factor->feedback[std::size_t(i) * kColumns + std::size_t(k)], 0.0f) << i << ", " << k;
    int nonZero = 0;
    for (int i = kFeedbackSpan; i < kColumns; ++i)
        for (int k = i + 1; k < kColumns; ++k)
            nonZero += factor->feedback[std::size_t(i) * kColumns + std::size_t(k)] != 0.0f;
    EXPECT_EQ(nonZero, 64 * 63 / 2);
}

// H = (A + I) D (A + I)ᵀ, H the moments with their off-diagonal halved and
// their diagonal raised by a hundredth of its mean: then (A + I)⁻¹ H = D (A +
// I)ᵀ is lower triangular. Columns enough for several of the factor's blocks,
// the last one short, with and without threads.
TEST(FourBitFeedback, TheFactorTakesTheMomentsApartAcrossItsBlocks)
{
    constexpr int kN = 300, kTokens = 80;
    std::mt19937 random(5);
    std::normal_distribution<double> normal;
    std::vector<double> x(std::size_t(kTokens) * kN);
    for (double &v : x)
        v = normal(random);
    std::vector<double> moments(std::size_t(kN) * kN, 0.0);
    for (int t = 0; t < kTokens; ++t)
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j)
                moments[std::size_t(i) * kN + std::size_t(j)] += x[std::size_t(t) * kN + std::size_t(i)] * x[std::size_t(t) * kN + std::size_t(j)] / kTokens;
    double mean = 0;
    for (int j = 0; j < kN; ++j)
        mean += moments[std::size_t(j) * kN + std::size_t(j)] / kN;
    std::vector<double> h(moments.size());
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j)
            h[std::size_t(i) * kN + std::size_t(j)] = i == j ? moments[std::size_t(i) * kN + std::size_t(i)] + 0.01 * mean
                                                             : 0.5 * moments[std::size_t(i) * kN + std::size_t(j)];
    ThreadPool pool(4);
    for (ThreadPool *threads : {static_cast<ThreadPool *>(nullptr), &pool}) {
        const auto factor = InputFactor::of(moments.data(), kN, threads);
        ASSERT_FALSE(factor->feedback.empty());
        // M = (A + I)⁻¹ H, row by row from the last.
        std::vector<double> m(h);
        for (int i = kN - 1; i >= 0; --i)
            for (int k = i + 1; k < kN; ++k) {
                const double a = factor->feedback[std::size_t(i) * kN + std::size_t(k)];
                for (int j = 0; j < kN; ++j)
                    m[std::size_t(i) * kN + std::size_t(j)] -= a * m[std::size_t(k) * kN + std::size_t(j)];
            }
        double worst = 0;
        for (int i = 0; i < kN; ++i) {
            for (int j = 0; j <= i; ++j)
                ASSERT_EQ(factor->feedback[std::size_t(i) * kN + std::size_t(j)], 0.0f) << i << ", " << j;
            for (int j = i + 1; j < kN; ++j)
                worst = std::max(worst, std::abs(m[std::size_t(i) * kN + std::size_t(j)]));
        }
        EXPECT_LT(worst, 1e-6 * mean); // A is kept in float
    }
}
