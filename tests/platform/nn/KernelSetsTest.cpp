// The kernel sets against each other: the dispatch table, every fast set
// against the portable one on random weights and on the tiny models, and the
// half floats of the key-value cache. The AVX-512 VNNI set's products also run
// on SIMDe's forms of the intrinsics, so that a processor without AVX-512
// checks them too.
#include "EmulatedAvx512.h"
#include "Reference.h"
#include "TinyModel.h"

#include "platform/nn/Model.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

struct SetCase
{
    const char *name;
    const char *missing; // the skip line when the processor lacks the set
    const Kernels *(*get)();
    bool dispatched = true; // whether the runtime lists it and DUNMAR_NN_KERNELS picks it
};

const Kernels *portableSet()
{
    return &portableKernels();
}

const SetCase kSets[] = {
    {"portable", "", portableSet},
    {"avx2", "no AVX2, FMA and F16C on this processor", avx2Kernels},
    {"avx512vnni", "no AVX-512 VNNI on this processor", avx512Kernels},
    {"avx512vnni_emulated", "no AVX2, FMA and F16C on this processor", emulatedAvx512Kernels, false},
    {"avx512lanes", "no AVX-512 VNNI on this processor", avx512LanesKernels},
    {"avx512lanes_emulated", "no AVX2, FMA and F16C on this processor", emulatedAvx512LanesKernels, false},
};

std::string setName(const ::testing::TestParamInfo<SetCase> &info)
{
    return info.param.name;
}

class KernelSet : public ::testing::TestWithParam<SetCase>
{
protected:
    void SetUp() override
    {
        set = GetParam().get();
        if (!set)
            GTEST_SKIP() << GetParam().missing;
    }
    const Kernels *set = nullptr;
};

std::uint16_t half(const Kernels &k, float v)
{
    // Through the vector part (position 3 of 8) and the tail (position 9 of 10).
    float x[10] = {};
    x[3] = x[9] = v;
    std::uint16_t out[10] = {};
    k.toHalf(x, out, 10);
    EXPECT_EQ(out[3], out[9]) << k.name << " value " << v;
    return out[9];
}

float floatOfBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

int argmax(const std::vector<float> &v)
{
    return int(std::max_element(v.begin(), v.end()) - v.begin());
}

} // namespace

TEST(KernelDispatch, TheTableListsTheProcessorsSetsAndTheOverridePicksOnlyThose)
{
    const std::vector<const Kernels *> sets = availableKernels();
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back(), &portableKernels());
    // AVX-512 (the runtime's form, then the one by name only) before AVX2 before portable,
    // each present when the processor runs it.
    std::vector<const Kernels *> expected;
    for (const Kernels *k : {avx512Kernels(), avx512LanesKernels(), avx2Kernels()})
        if (k)
            expected.push_back(k);
    expected.push_back(&portableKernels());
    EXPECT_EQ(sets, expected);
    for (const SetCase &c : kSets) {
        if (c.dispatched) {
            EXPECT_EQ(kernelsNamed(c.name), c.get()) << c.name;
            continue;
        }
        // A set only the tests use, there whenever AVX2 is (the list above
        // leaves it out): named neither by its own name nor by the table's.
        EXPECT_EQ(c.get() != nullptr, avx2Kernels() != nullptr) << c.name;
        if (!c.get())
            continue;
        EXPECT_EQ(kernelsNamed(c.get()->name), nullptr) << c.get()->name;
        EXPECT_EQ(kernelsNamed(c.name), nullptr) << c.name;
        EXPECT_NE(&kernelsFor(c.get()->name), c.get()) << c.get()->name;
    }
    EXPECT_EQ(kernelsNamed("sse2"), nullptr);

    struct Request { const char *value; const Kernels *picks; };
    const Kernels *fastest = sets.front();
    const Request requests[] = {
        {nullptr, fastest},
        {"", fastest},
        {"portable", &portableKernels()},
        {"avx2", avx2Kernels() ? avx2Kernels() : fastest},
        {"avx512vnni", avx512Kernels() ? avx512Kernels() : fastest},
        {"avx512lanes", avx512LanesKernels() ? avx512LanesKernels() : fastest},
        {"AVX2", fastest}, // names are exact
        {"sse2", fastest},
    };
    for (const Request &r : requests)
        EXPECT_EQ(&kernelsFor(r.value), r.picks) << (r.value ? r.value : "(none)");
    EXPECT_EQ(&kernels(), &kernelsFor(std::getenv("DUNMAR_NN_KERNELS")));
}

TEST_P(KernelSet, ProductsAgreeWithPortableAtEveryChunkAndTileEdge)
{
    // Blocks go in chunks of eight (sixteen on AVX-512) and tokens in tiles of
    // sixteen (four), rows in fours, then a pair and a single row: shapes either
    // side of each edge, groups of one and two blocks, row ranges that end on and
    // off the tiles. Rows of 8 192 take the AVX-512 tile's tokens in panels of 32.
    struct Shape { int cols, groupSize; };
    const Shape shapes[] = {{64, 64}, {448, 64}, {512, 64}, {576, 64}, {1088, 64}, {512, 128}, {640, 128}, {8192, 64}};
    const int rows = 37;
    const int tokenCounts[] = {1, 15, 16, 17, 33};
    std::mt19937 rng(21);
    int compared = 0, tailCompared = 0;
    for (const Shape &sh : shapes) {
        const int cols = sh.cols, blocks = cols / kBlock;
        std::vector<std::uint8_t> wb(std::size_t(rows) * std::size_t(cols) / 2);
        for (auto &b : wb)
            b = std::uint8_t(rng());
        std::vector<std::uint16_t> sc(std::size_t(rows) * std::size_t(cols / sh.groupSize)), bi(sc.size());
        for (std::size_t i = 0; i < sc.size(); ++i) {
            sc[i] = floatToBf16(0.01f + float(rng() % 100) / 5000.f);
            bi[i] = floatToBf16(-float(rng() % 100) / 1000.f);
        }
        const Q4View v{rows, cols, sh.groupSize, wb.data(), sc.data(), bi.data()};
        for (int tokens : tokenCounts) {
            std::vector<float> x(std::size_t(tokens) * std::size_t(cols));
            for (auto &e : x)
                e = std::normal_distribution<float>()(rng);
            std::vector<std::int8_t> q(x.size());
            std::vector<float> d(std::size_t(tokens) * std::size_t(blocks)), s(d.size());
            for (int t = 0; t < tokens; ++t)
                set->quantizeRow(&x[std::size_t(t) * std::size_t(cols)], cols, &q[std::size_t(t) * std::size_t(cols)],
                                 &d[std::size_t(t) * std::size_t(blocks)], &s[std::size_t(t) * std::size_t(blocks)]);
            // Rows 1..36 of 37: a range that starts and ends off the pairs.
            const float sentinel = -12345.f;
            std::vector<float> plain(std::size_t(tokens) * rows), fast(plain.size(), sentinel);
            portableKernels().q4RowsBatch(v, 0, rows, tokens, q.data(), d.data(), s.data(), plain.data(), rows);
            set->q4RowsBatch(v, 1, rows, tokens, q.data(), d.data(), s.data(), fast.data(), rows);
            // Rows 1..35: eight tiles of four, then a pair and a single row.
            std::vector<float> tail(plain.size(), sentinel);
            set->q4RowsBatch(v, 1, rows - 1, tokens, q.data(), d.data(), s.data(), tail.data(), rows);
            for (int t = 0; t < tokens; ++t) {
                std::vector<float> one(static_cast<std::size_t>(rows));
                set->q4Rows(v, 0, rows, {&q[std::size_t(t) * std::size_t(cols)], &d[std::size_t(t) * std::size_t(blocks)],
                                         &s[std::size_t(t) * std::size_t(blocks)]}, one.data());
                EXPECT_EQ(fast[std::size_t(t) * rows], sentinel) << "row 0 is outside the range";
                for (int r = 1; r < rows; ++r) {
                    const float p = plain[std::size_t(t) * rows + std::size_t(r)];
                    const float f = fast[std::size_t(t) * rows + std::size_t(r)];
                    // The terms are of order 1 each; float sums in another order differ in the last bits.
                    EXPECT_NEAR(f, p, 1e-5f * float(blocks) * (1 + std::fabs(p)))
                        << "cols " << cols << " group " << sh.groupSize << " tokens " << tokens << " token " << t << " row " << r;
                    // One token alone and a tile of tokens take the same steps.
                    EXPECT_EQ(one[std::size_t(r)], f) << "cols " << cols << " tokens " << tokens << " token " << t << " row " << r;
                    ++compared;
                    const float e = tail[std::size_t(t) * rows + std::size_t(r)];
                    if (r < rows - 1) {
                        EXPECT_EQ(e, f) << "cols " << cols << " tokens " << tokens << " token " << t << " row " << r << " of 1..35";
                        ++tailCompared;
                    } else {
                        EXPECT_EQ(e, sentinel) << "row 36 is outside the range 1..35";
                    }
                }
            }
        }
    }
    // 8 shapes × (1 + 15 + 16 + 17 + 33) tokens × 36 rows.
    EXPECT_EQ(compared, 8 * 82 * 36);
    EXPECT_EQ(tailCompared, 8 * 82 * 35);
}

// The eight-bit rows: each block's int32 sum is exact, so every set meets
// the sum of step × step × integer products to float rounding, at the chunk
// edges (8 blocks) and on blocks of ±127 everywhere, where a 16-bit pair of
// products would saturate if the signs were not moved first.
TEST_P(KernelSet, FloatRowsTimesTokensAtEveryTileEdge)
{
    // Rows go in fours and tokens in threes (AVX2: in runs of 24 at 2 048
    // columns), values in eights: whole numbers, so every sum is exact and
    // every set must give the sum itself.
    struct Case { int cols, rowBegin, rowEnd, tokens; };
    const Case cases[] = {{5, 0, 1, 1}, {8, 0, 4, 2}, {13, 1, 6, 3}, {64, 0, 9, 5}, {131, 3, 10, 4}, {2048, 2, 7, 1}, {2048, 0, 5, 27}};
    const int kRows = 12;
    int checked = 0;
    for (const Case &c : cases) {
        const std::size_t C = std::size_t(c.cols), stride = kRows + 3;
        std::vector<float> w(kRows * C), x(std::size_t(c.tokens) * C);
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = float(int(i * 7 % 11) - 5);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = float(int(i * 5 % 7) - 3);
        std::vector<float> out(std::size_t(c.tokens) * stride, -0.5f);
        set->denseRows(w.data(), c.cols, c.rowBegin, c.rowEnd, c.tokens, x.data(), out.data(), stride);
        for (int t = 0; t < c.tokens; ++t)
            for (std::size_t r = 0; r < stride; ++r) {
                double expected = -0.5;
                if (int(r) >= c.rowBegin && int(r) < c.rowEnd) {
                    expected = 0;
                    for (std::size_t j = 0; j < C; ++j)
                        expected += double(w[r * C + j]) * double(x[std::size_t(t) * C + j]);
                }
                ASSERT_EQ(double(out[std::size_t(t) * stride + r]), expected) << "cols " << c.cols << " token " << t << " row " << r;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

TEST_P(KernelSet, EightBitRowsAreTheSumOfTheirBlocksAtEveryChunkEdge)
{
    const int colsCases[] = {64, 448, 512, 576, 1088};
    const int rows = 37;
    std::mt19937 rng(23);
    int compared = 0;
    for (const int cols : colsCases) {
        const int blocks = cols / kBlock;
        std::vector<std::int8_t> w(std::size_t(rows) * std::size_t(cols));
        for (auto &v : w)
            v = std::int8_t(int(rng() % 255) - 127);
        // Rows 2 and 3: all -127 and all +127, against activations of ±127 below.
        std::fill(w.begin() + 2 * cols, w.begin() + 3 * cols, std::int8_t(-127));
        std::fill(w.begin() + 3 * cols, w.begin() + 4 * cols, std::int8_t(127));
        std::vector<float> steps(std::size_t(rows) * std::size_t(blocks));
        for (auto &v : steps)
            v = 0.001f + float(rng() % 1000) / 50000.f;
        std::vector<float> x(static_cast<std::size_t>(cols));
        for (auto &v : x)
            v = std::normal_distribution<float>()(rng);
        for (int i = 0; i < cols; i += 3)
            x[std::size_t(i)] = i % 2 ? 40.f : -40.f; // the block's largest: ±127 once quantised
        std::vector<std::int8_t> q(x.size());
        std::vector<float> d(static_cast<std::size_t>(blocks)), sums(d.size());
        portableKernels().quantizeRow(x.data(), cols, q.data(), d.data(), sums.data());
        const Q8View view{rows, cols, w.data(), steps.data()};
        const float sentinel = -12345.f;
        std::vector<float> out(static_cast<std::size_t>(rows), sentinel);
        set->q8Rows(view, 1, rows, {q.data(), d.data(), sums.data()}, out.data() + 1);
        EXPECT_EQ(out[0], sentinel) << "row 0 is outside the range";
        for (int r = 1; r < rows; ++r, ++compared) {
            double exact = 0, size = 0;
            for (int b = 0; b < blocks; ++b) {
                std::int64_t s = 0;
                for (int i = 0; i < kBlock; ++i)
                    s += std::int64_t(w[std::size_t(r * cols + b * kBlock + i)]) * q[std::size_t(b * kBlock + i)];
                const double term = double(s) * d[std::size_t(b)] * steps[std::size_t(r * blocks + b)];
                exact += term;
                size += std::fabs(term);
            }
            EXPECT_NEAR(out[std::size_t(r)], exact, 1e-6 * blocks * (1 + size)) << "cols " << cols << " row " << r;
        }
    }
    EXPECT_EQ(compared, 5 * 36);
}

TEST_P(KernelSet, QuantisesBlocksByTheLargestMagnitudeRoundingTiesToEven)
{
    // Block 0: the largest magnitude 127 gives the step 1, so each value rounds
    // to the nearest integer, ties to even; even positions fill the first half.
    // Block 1 is all zero: step 0, values 0.
    std::vector<float> x(2 * kBlock, 0.f);
    const float firsts[] = {127.f, 0.5f, 1.5f, 2.5f, -1.5f, -2.5f, -127.f, 3.49f};
    std::copy(std::begin(firsts), std::end(firsts), x.begin());
    std::vector<std::int8_t> q(x.size(), 99);
    float d[2] = {-1, -1}, sums[2] = {-1, -1};
    set->quantizeRow(x.data(), 2 * kBlock, q.data(), d, sums);
    std::vector<std::int8_t> expected(x.size(), 0);
    const std::int8_t evens[] = {127, 2, -2, -127}, odds[] = {0, 2, -2, 3};
    std::copy(std::begin(evens), std::end(evens), expected.begin());
    std::copy(std::begin(odds), std::end(odds), expected.begin() + kBlock / 2);
    EXPECT_EQ(q, expected);
    EXPECT_EQ(d[0], 1.f);
    EXPECT_EQ(sums[0], 3.f); // 127 + 2 - 2 - 127 + 0 + 2 - 2 + 3
    EXPECT_EQ(d[1], 0.f);
    EXPECT_EQ(sums[1], 0.f);

    // Seeded random rows of several scales: the same bits as the portable set.
    std::mt19937 rng(5);
    int compared = 0;
    for (int row = 0; row < 40; ++row) {
        const int blocks = 1 + row % 5;
        const float scale = std::pow(10.f, float(row % 7) - 3.f);
        std::vector<float> v(std::size_t(blocks) * kBlock);
        for (auto &e : v)
            e = scale * std::normal_distribution<float>()(rng);
        std::vector<std::int8_t> mine(v.size()), theirs(v.size());
        const std::size_t n = std::size_t(blocks);
        std::vector<float> md(n), ms(n), td(n), ts(n);
        set->quantizeRow(v.data(), int(v.size()), mine.data(), md.data(), ms.data());
        portableKernels().quantizeRow(v.data(), int(v.size()), theirs.data(), td.data(), ts.data());
        EXPECT_EQ(mine, theirs) << "row " << row;
        EXPECT_EQ(md, td) << "row " << row;
        EXPECT_EQ(ms, ts) << "row " << row;
        compared += blocks;
    }
    EXPECT_EQ(compared, 8 * (1 + 2 + 3 + 4 + 5));
}

TEST_P(KernelSet, AttentionOverHalfRowsAtEveryLengthAndCountEdge)
{
    // Row j holds j + 1 everywhere, rows n + 3 apart; q = 1, 2, …, n. So
    // q · row j = (j + 1) n (n + 1) / 2, and adding 0.5 × row j for j < count to
    // 100 gives 100 + count (count + 1) / 4. Every value is an exact float.
    const int lengths[] = {5, 8, 13, 64, 72, 128, 131};
    const int counts[] = {1, 7, 8, 9, 17};
    int checked = 0;
    for (int n : lengths) {
        const std::size_t stride = std::size_t(n) + 3;
        std::vector<std::uint16_t> rows(stride * 17, 0x7e00); // NaN between rows: never read
        for (int j = 0; j < 17; ++j) {
            const std::vector<float> value(static_cast<std::size_t>(n), float(j + 1));
            portableKernels().toHalf(value.data(), &rows[std::size_t(j) * stride], n);
        }
        std::vector<float> q(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            q[std::size_t(i)] = float(i + 1);
        for (int count : counts) {
            std::vector<float> dots(std::size_t(count) + 1, -7.f);
            set->dotsHalf(q.data(), rows.data(), stride, count, n, dots.data());
            for (int j = 0; j < count; ++j)
                EXPECT_EQ(dots[std::size_t(j)], float(j + 1) * float(n * (n + 1) / 2)) << "n " << n << " count " << count << " row " << j;
            EXPECT_EQ(dots[std::size_t(count)], -7.f) << "written past count";
            const std::vector<float> w(static_cast<std::size_t>(count), 0.5f);
            std::vector<float> out(std::size_t(n) + 1, 100.f);
            set->mixHalf(w.data(), rows.data(), stride, count, n, out.data());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[std::size_t(i)], 100.f + float(count * (count + 1)) / 4) << "n " << n << " count " << count << " at " << i;
            EXPECT_EQ(out[std::size_t(n)], 100.f) << "written past n";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 7 * 5);
}

TEST_P(KernelSet, HalfFloatsRoundToNearestEven)
{
    struct Case { float value; std::uint16_t bits; };
    const Case cases[] = {
        {1.f, 0x3c00},
        {-2.f, 0xc000},
        {0.f, 0x0000},
        {-0.f, 0x8000},
        {65504.f, 0x7bff},                       // the largest half
        {65519.f, 0x7bff},                       // below the midpoint to 65536
        {65520.f, 0x7c00},                       // the midpoint, to even: infinity
        {std::numeric_limits<float>::infinity(), 0x7c00},
        {floatOfBits(0x38800000u), 0x0400},      // 2^-14, the smallest normal
        {floatOfBits(0x33800000u), 0x0001},      // 2^-24, the smallest subnormal
        {floatOfBits(0x33000000u), 0x0000},      // 2^-25, halfway to zero: to even
        {floatOfBits(0x33400000u), 0x0001},      // 1.5 × 2^-25, above halfway
        {floatOfBits(0x3f801000u), 0x3c00},      // 1 + 2^-11, halfway: to even 0x3c00
        {floatOfBits(0x3f803000u), 0x3c02},      // 1 + 3·2^-11, halfway: to even 0x3c02
        {floatOfBits(0x3f801001u), 0x3c01},      // just above halfway
        {floatOfBits(0x387fe000u), 0x0400},      // (2^-14)(1 - 2^-12): 1023.75 units, up into the normals
    };
    for (const Case &c : cases)
        EXPECT_EQ(half(*set, c.value), c.bits) << c.value;
    const std::uint16_t nan = half(*set, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7c00, 0x7c00);
    EXPECT_NE(nan & 0x03ff, 0);
    // dot and axpy over half floats: whole numbers, exact in both widths.
    for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 33, 128}) {
        std::vector<float> a(std::size_t(n) + 8);
        std::vector<std::uint16_t> ones(std::size_t(n) + 8, 0x3c00);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = float(i + 1);
        EXPECT_EQ(set->dotHalf(a.data(), ones.data(), n), float(n * (n + 1) / 2)) << "n " << n;
        std::vector<float> y(std::size_t(n) + 8, 100.f);
        std::vector<std::uint16_t> twos(std::size_t(n) + 8, 0x4000);
        set->axpyHalf(3.f, twos.data(), y.data(), n);
        for (std::size_t i = 0; i < y.size(); ++i)
            ASSERT_EQ(y[i], i < std::size_t(n) ? 106.f : 100.f) << "n " << n << " at " << i;
    }
}

TEST_P(KernelSet, ExponentialsAndSiluAtHandWorkedPoints)
{
    // e^(x - 3) for x = 3 - k: e^-k, written out; past e^-87 a set may give 0.
    struct Exp { float k, value; };
    const Exp exps[] = {{0, 1.f}, {1, 0.36787944f}, {2, 0.13533528f}, {0.5f, 0.60653066f}, {10, 4.5399930e-5f},
                        {0.25f, 0.77880078f}, {50, 1.9287498e-22f}, {80, 1.8048514e-35f}, {7, 9.1188197e-4f},
                        {0.125f, 0.88249690f}, {3, 0.049787068f}};
    // Each value at every length from 1 to 11, so every one passes through the vector part and the tail.
    int checked = 0;
    for (int len = 1; len <= 11; ++len) {
        std::vector<float> x(static_cast<std::size_t>(len));
        float expectedSum = 0;
        for (int i = 0; i < len; ++i) {
            x[std::size_t(i)] = 3.f - exps[i].k;
            expectedSum += exps[i].value;
        }
        const float sum = set->expShifted(x.data(), len, 3.f);
        for (int i = 0; i < len; ++i) {
            EXPECT_NEAR(x[std::size_t(i)], exps[i].value, 4e-7f * exps[i].value) << "e^-" << exps[i].k << " length " << len;
            ++checked;
        }
        EXPECT_NEAR(sum, expectedSum, 1e-6f * expectedSum) << "length " << len;
    }
    EXPECT_EQ(checked, 66);
    float one = 5.f;
    EXPECT_EQ(set->expShifted(&one, 1, 5.f), 1.f); // the largest score weighs exactly 1
    EXPECT_EQ(one, 1.f);
    float tiny = -200.f;
    set->expShifted(&tiny, 1, 0.f);
    EXPECT_LT(tiny, 1e-37f);
    EXPECT_GE(tiny, 0.f);

    // silu(v) = v / (1 + e^-v), times u.
    struct Silu { float v, u, value; };
    const Silu silus[] = {{0, 1, 0}, {1, 1, 0.73105858f}, {-1, 1, -0.26894142f}, {5, 1, 4.9665356f}, {1, 2, 1.4621172f},
                          {-20, 1, -4.1223072e-8f}, {30, 1, 30.f}, {-1, -3, 0.80682426f}, {2, 0.5f, 0.88079708f}};
    for (int len = 1; len <= 9; ++len) {
        std::vector<float> g(static_cast<std::size_t>(len)), u(g.size());
        for (int i = 0; i < len; ++i) {
            g[std::size_t(i)] = silus[i].v;
            u[std::size_t(i)] = silus[i].u;
        }
        set->siluMul(g.data(), u.data(), len);
        for (int i = 0; i < len; ++i)
            EXPECT_NEAR(g[std::size_t(i)], silus[i].value, 4e-7f * std::fabs(silus[i].value))
                << "silu(" << silus[i].v << ") · " << silus[i].u << " length " << len;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, KernelSet, ::testing::ValuesIn(kSets), setName);

// Every set on the tiny models: the logits of a prompt longer than one chunk
// meet the float reference within the runtime's tolerance, and 64 greedy
// tokens are the portable set's.
class KernelSetOnTinyModel : public ::testing::TestWithParam<std::tuple<TinyFamilyCase, SetCase>>
{
protected:
    void SetUp() override
    {
        set = std::get<1>(GetParam()).get();
        if (!set)
            GTEST_SKIP() << std::get<1>(GetParam()).missing;
        ASSERT_TRUE(dir.isValid());
        writeTinyModel(folder(), std::get<0>(GetParam()).spec);
    }
    std::string folder() const { return dir.path().toStdString(); }
    const Kernels *set = nullptr;
    QTemporaryDir dir;
};

std::vector<int> greedyTokens(Model &model, std::vector<int> prompt, int steps)
{
    std::vector<float> logits(static_cast<std::size_t>(model.config().vocabSize));
    KvCache cache;
    model.forward(prompt.data(), int(prompt.size()), cache, logits.data());
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
        const int next = argmax(logits);
        out.push_back(next);
        model.forward(&next, 1, cache, logits.data());
    }
    return out;
}

TEST_P(KernelSetOnTinyModel, LogitsMeetTheReferenceAndGreedyTokensArePortables)
{
    ThreadPool pool(3);
    auto model = Model::load(folder(), pool, *set);
    EXPECT_EQ(&model->kernelSet(), set);
    const int V = model->config().vocabSize;
    std::mt19937 rng(7);
    std::vector<int> tokens(140);
    for (int &t : tokens)
        t = int(rng() % unsigned(V));
    std::vector<float> margins;
    const auto expected = referenceLogits(folder(), tokens, &margins);
    std::vector<float> all(tokens.size() * std::size_t(V));
    KvCache cache;
    model->forward(tokens.data(), int(tokens.size()), cache, all.data(), true);
    double spread = 0;
    for (float e : expected)
        spread = std::max(spread, double(std::fabs(e)));
    double worst = 0, sum = 0;
    int checked = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (margins[t] < 0.1f) // two experts nearly tie: either may be routed
            continue;
        ++checked;
        for (int v = 0; v < V; ++v) {
            const double e = std::fabs(all[t * std::size_t(V) + std::size_t(v)] - expected[t * std::size_t(V) + std::size_t(v)]);
            worst = std::max(worst, e);
            sum += e;
        }
    }
    EXPECT_GE(checked, 80);
    EXPECT_LT(sum / checked / V, 0.01 * spread);
    EXPECT_LT(worst, 0.05 * spread) << "spread " << spread;

    // 64 greedy steps of the portable set. The set follows the same tokens and
    // must choose as portable does at every step where portable's top two
    // logits are clearly apart: float sums in another order may flip a near
    // tie, and with experts a router near a tie may send one position
    // elsewhere, whose keys and values then nudge every later step.
    auto portable = Model::load(folder(), pool, portableKernels());
    const std::vector<int> prompt(tokens.begin(), tokens.begin() + 9);
    const auto theirs = greedyTokens(*portable, prompt, 64);
    std::vector<float> mine(static_cast<std::size_t>(V)), plain(mine.size());
    KvCache a, b;
    model->forward(prompt.data(), int(prompt.size()), a, mine.data());
    portable->forward(prompt.data(), int(prompt.size()), b, plain.data());
    int compared = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        EXPECT_EQ(argmax(plain), theirs[i]);
        std::vector<float> sorted = plain;
        std::partial_sort(sorted.begin(), sorted.begin() + 2, sorted.end(), std::greater<float>());
        if (sorted[0] - sorted[1] > 0.005 * spread) {
            EXPECT_EQ(argmax(mine), theirs[i]) << "step " << i;
            ++compared;
        }
        model->forward(&theirs[i], 1, a, mine.data());
        portable->forward(&theirs[i], 1, b, plain.data());
    }
    EXPECT_GE(compared, 48);
}


INSTANTIATE_TEST_SUITE_P(Sets, KernelSetOnTinyModel, ::testing::Combine(::testing::ValuesIn(tinyFamilies()), ::testing::ValuesIn(kSets)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(KvCache, HoldsHalfFloats)
{
    // The tiny Qwen3: 2 layers, 2 key-value heads of 32; 10 positions take the
    // first capacity of 256. Keys and values: 2 × 2 layers × 256 × 64 × 2 bytes.
    QTemporaryDir dir;
    TinySpec spec;
    writeTinyModel(dir.path().toStdString(), spec);
    ThreadPool pool(2);
    auto model = Model::load(dir.path().toStdString(), pool);
    std::vector<int> tokens(10, 5);
    std::vector<float> logits(static_cast<std::size_t>(spec.vocab));
    KvCache cache;
    model->forward(tokens.data(), 10, cache, logits.data());
    EXPECT_EQ(cache.bytes(), 131072u);
}

#if defined(__SANITIZE_ADDRESS__) || defined(DUNMAR_ADDRESS_SANITIZER_BUILD)
// The vector kernels check the ranges they read and write once per call rather
// than at every load: a stretch one element past its block is still reported.
TEST(KernelRanges, AStretchPastItsBlockIsReported)
{
    const Kernels *set = avx2Kernels();
    if (!set)
        GTEST_SKIP() << "no AVX2, FMA and F16C on this processor";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<float> a(40, 1.f), b(41, 1.f);
    std::vector<std::uint16_t> halves(41, 0x3c00);
    EXPECT_EQ(set->dot(a.data(), b.data(), 40), 40.f);
    EXPECT_DEATH(set->dot(a.data(), b.data(), 41), "AddressSanitizer");
    EXPECT_DEATH(set->axpy(2.f, b.data(), a.data(), 41), "AddressSanitizer");
    EXPECT_DEATH(set->dotHalf(a.data(), halves.data(), 41), "AddressSanitizer");
    // Two rows of 20 a stride of 21 apart end at 41: one past the 40 floats' block.
    std::vector<float> out(2);
    EXPECT_DEATH(set->dotsHalf(a.data(), halves.data() + 1, 21, 2, 20, out.data()), "AddressSanitizer");
    // Two rows of 4-bit weights asked for three.
    const int cols = 2 * kBlock;
    std::vector<std::uint8_t> packed(2 * std::size_t(cols) / 2, 0x11);
    std::vector<std::uint16_t> scales(2, floatToBf16(1.f)), biases(2, 0);
    const Q4View w{2, cols, cols, packed.data(), scales.data(), biases.data()};
    std::vector<float> x(static_cast<std::size_t>(cols), 1.f), d(2), sums(2), rows(3);
    std::vector<std::int8_t> q(static_cast<std::size_t>(cols));
    set->quantizeRow(x.data(), cols, q.data(), d.data(), sums.data());
    set->q4Rows(w, 0, 2, {q.data(), d.data(), sums.data()}, rows.data());
    EXPECT_DEATH(set->q4Rows(w, 0, 3, {q.data(), d.data(), sums.data()}, rows.data()), "AddressSanitizer");
    EXPECT_DEATH(set->q4RowsBatch(w, 0, 3, 1, q.data(), d.data(), sums.data(), rows.data(), 3), "AddressSanitizer");
    // The same for two rows of eight-bit weights.
    std::vector<std::int8_t> eight(2 * std::size_t(cols), 1);
    std::vector<float> steps(4, 1.f);
    const Q8View w8{2, cols, eight.data(), steps.data()};
    set->q8Rows(w8, 0, 2, {q.data(), d.data(), sums.data()}, rows.data());
    EXPECT_DEATH(set->q8Rows(w8, 0, 3, {q.data(), d.data(), sums.data()}, rows.data()), "AddressSanitizer");
}
#endif
