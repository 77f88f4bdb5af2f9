#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/HalfMatmul.h"
#include "platform/nn/whisper/Int8Matmul.h"
#include "platform/nn/whisper/WhisperAttention.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace dunmar::nn;

namespace {

// Weights of k/64 with |k| ≤ 128: exact in fp16, bf16 and float, so the
// double product is the exact answer and only the float sums differ.
struct Weights
{
    std::vector<float> values;
    std::vector<std::uint16_t> half;
    WeightMatrix matrix(DType type, int rows, int cols)
    {
        half.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (type == DType::F16) {
                const _Float16 h = static_cast<_Float16>(values[i]);
                std::memcpy(&half[i], &h, 2);
            } else {
                std::uint32_t bits;
                std::memcpy(&bits, &values[i], 4);
                half[i] = std::uint16_t(bits >> 16);
            }
        }
        return {rows, cols, type, type == DType::F32 ? static_cast<const void *>(values.data()) : half.data()};
    }
};

} // namespace

TEST(WhisperProduct, TiledAndBlasProductsGiveTheExactProduct)
{
    // Rows not a multiple of the 6-row panels (and more than one group of 48
    // panels), outputs not a multiple of the 16-wide tile or the 64-wide task,
    // depths odd and even and past one 256-deep slice; each weight type. Every
    // partial sum is a multiple of 1/4096 under 4096, so float sums are exact.
    struct Case { int m, n, k; DType type; bool bias; };
    const Case cases[] = {
        {16, 16, 8, DType::F16, false},  {17, 33, 31, DType::F16, true},  {100, 80, 96, DType::F16, true},
        {23, 130, 65, DType::BF16, true}, {48, 64, 1, DType::F32, false},  {200, 1, 50, DType::F16, true},
        {301, 200, 129, DType::F32, true}, {40, 70, 600, DType::F16, true},
        {1100, 70, 4000, DType::F16, true}, // rows past 16 MiB packed: neighbouring tasks share rows
    };
    ThreadPool pool(4);
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> step(-128, 128);
    int checked = 0;
    for (const Case &c : cases) {
        Weights w;
        w.values.resize(std::size_t(c.n) * std::size_t(c.k));
        for (float &v : w.values)
            v = float(step(rng)) / 64;
        std::vector<float> x(std::size_t(c.m) * std::size_t(c.k)), bias;
        for (float &v : x)
            v = float(step(rng)) / 64;
        if (c.bias) {
            bias.resize(std::size_t(c.n));
            for (float &v : bias)
                v = float(step(rng)) / 64;
        }
        const WeightMatrix matrix = w.matrix(c.type, c.n, c.k);
        std::vector<float> tiled(std::size_t(c.m) * std::size_t(c.n), NAN), blas = tiled, picked = tiled;
        linearTiled(x.data(), c.m, matrix, bias, tiled.data(), pool);
        linearBlas(x.data(), c.m, matrix, bias, blas.data(), pool);
        linear(x.data(), c.m, matrix, bias, picked.data(), pool);
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.n; ++j) {
                double exact = c.bias ? bias[std::size_t(j)] : 0.0;
                for (int t = 0; t < c.k; ++t)
                    exact += double(x[std::size_t(i) * std::size_t(c.k) + std::size_t(t)])
                             * w.values[std::size_t(j) * std::size_t(c.k) + std::size_t(t)];
                const std::size_t at = std::size_t(i) * std::size_t(c.n) + std::size_t(j);
                ASSERT_NEAR(tiled[at], exact, 1e-4) << c.m << "×" << c.n << "×" << c.k << " at " << i << "," << j;
                ASSERT_NEAR(blas[at], exact, 1e-4) << c.m << "×" << c.n << "×" << c.k << " at " << i << "," << j;
                ASSERT_NEAR(picked[at], exact, 1e-4) << c.m << "×" << c.n << "×" << c.k << " at " << i << "," << j;
                ++checked;
            }
    }
    EXPECT_EQ(checked, 16 * 16 + 17 * 33 + 100 * 80 + 23 * 130 + 48 * 64 + 200 * 1 + 301 * 200 + 40 * 70 + 1100 * 70);
}

TEST(WhisperProduct, ProductsOverOnePackingGiveEachProduct)
{
    // Three weight matrices of different widths (one past a 64-wide task,
    // one under a tile) over the same rows, with and without a bias, the
    // second added to what its output holds, for
    // rows that go through the tiles (40, 301) and rows dotted one by one (5).
    // Values as above, so each answer is exact.
    ThreadPool pool(3);
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> step(-128, 128);
    constexpr int k = 70;
    const int widths[] = {130, 16, 9};
    int checked = 0;
    for (int m : {5, 40, 301}) {
        std::vector<float> x(std::size_t(m) * k);
        for (float &v : x)
            v = float(step(rng)) / 64;
        Weights w[3];
        WeightMatrix matrices[3];
        std::vector<float> biases[3], outs[3];
        Product products[3];
        for (int p = 0; p < 3; ++p) {
            w[p].values.resize(std::size_t(widths[p]) * k);
            for (float &v : w[p].values)
                v = float(step(rng)) / 64;
            matrices[p] = w[p].matrix(DType::F16, widths[p], k);
            if (p != 1) {
                biases[p].resize(std::size_t(widths[p]));
                for (float &v : biases[p])
                    v = float(step(rng)) / 64;
            }
            outs[p].assign(std::size_t(m) * std::size_t(widths[p]), NAN);
            if (p == 1) // added to what y holds: 1/64 times the column
                for (std::size_t i = 0; i < outs[p].size(); ++i)
                    outs[p][i] = float(i % std::size_t(widths[p])) / 64;
            products[p] = {&matrices[p], p == 2 ? nullptr : &biases[p], outs[p].data(), p == 1};
        }
        linearMany(x.data(), m, products, 3, pool);
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < widths[p]; ++j, ++checked) {
                    double exact = biases[p].empty() || p == 2 ? 0.0 : biases[p][std::size_t(j)];
                    if (p == 1)
                        exact += double(j) / 64;
                    for (int t = 0; t < k; ++t)
                        exact += double(x[std::size_t(i) * k + std::size_t(t)]) * w[p].values[std::size_t(j) * k + std::size_t(t)];
                    ASSERT_NEAR(outs[p][std::size_t(i) * std::size_t(widths[p]) + std::size_t(j)], exact, 1e-4)
                        << "product " << p << " of " << m << " rows at " << i << "," << j;
                }
    }
    EXPECT_EQ(checked, (5 + 40 + 301) * (130 + 16 + 9));
}

TEST(WhisperProduct, SoftmaxOfLogarithmsGivesTheirShares)
{
    // softmax(ln a_j) = a_j / Σ a: with a = 1, 2, 3 the shares are 1/6, 1/3,
    // 1/2; with a = 1 … 37 (past two vector widths and a tail) (j + 1) / 703.
    // A score 200 below the top weighs nothing; a single score weighs 1.
    struct Case { std::vector<float> scores, shares; };
    std::vector<Case> cases{
        {{0.f, std::log(2.f), std::log(3.f)}, {1.f / 6, 1.f / 3, 1.f / 2}},
        {{0.f, -200.f}, {1.f, 0.f}},
        {{5.f}, {1.f}},
        {{}, {}},
    };
    Case counting;
    for (int j = 0; j < 37; ++j) {
        counting.scores.push_back(std::log(float(j + 1)) + 40.f); // the shift changes nothing
        counting.shares.push_back(float(j + 1) / 703.f);
    }
    cases.push_back(counting);
    for (const Case &c : cases) {
        std::vector<float> r = c.scores;
        softmaxInPlace(r.data(), int(r.size()));
        ASSERT_EQ(r.size(), c.shares.size());
        for (std::size_t j = 0; j < r.size(); ++j)
            EXPECT_NEAR(r[j], c.shares[j], 2e-7f * std::max(1.f, c.shares[j] * 10)) << "row of " << r.size() << ", score " << j;
    }
}

TEST(WhisperProduct, GeluScalesByTheNormalShare)
{
    // x·Φ(x) with Φ of the standard normal: Φ(0) = 1/2, Φ(1) = 0.8413447,
    // Φ(−1) = 0.1586553, Φ(2) = 0.9772499, Φ(−3) = 0.0013499; far out x or 0.
    // Eleven values, past one vector width, so the tail is taken too.
    struct Case { float x, y; };
    const Case cases[] = {{0.f, 0.f},         {1.f, 0.8413447f},   {-1.f, -0.1586553f}, {2.f, 1.9544997f},
                          {-3.f, -0.0040497f}, {0.5f, 0.3457312f}, {-0.5f, -0.1542688f}, {12.f, 12.f},
                          {-12.f, 0.f},        {3.f, 2.9959503f},  {-2.f, -0.0455003f}};
    std::vector<float> x;
    for (const Case &c : cases)
        x.push_back(c.x);
    geluInPlace(x.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], cases[i].y, 3e-7f * std::max(1.f, std::fabs(cases[i].x))) << "gelu(" << cases[i].x << ")";
}

TEST(WhisperProduct, AttentionOfManyQueriesMatchesItsDefinition)
{
    // softmax(q·kᵀ / √w)·v per head, worked out in double, against the tiles
    // (no mask, 16 queries or more: query and key counts that fill no whole
    // step of 16, 32 or 6, head widths of 10 and 64) and the block form, for
    // a decoding step's few queries and under the mask, query i seeing the
    // keys up to offset + i.
    struct Case { int mq, mk, heads, d; bool causal; int offset; };
    const Case cases[] = {{37, 41, 2, 20, false, 0}, {16, 1, 1, 64, false, 0}, {70, 13, 3, 192, false, 0},
                          {1, 9, 2, 20, true, 8},    {3, 9, 2, 20, true, 6},   {2, 5, 1, 8, false, 0},
                          {7, 12, 2, 16, true, 5}};
    ThreadPool pool(3);
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    int checked = 0;
    for (const Case &c : cases) {
        std::vector<float> q(std::size_t(c.mq) * std::size_t(c.d)), k(std::size_t(c.mk) * std::size_t(c.d)), v(k.size());
        for (auto *vec : {&q, &k, &v})
            for (float &x : *vec)
                x = value(rng);
        std::vector<float> out(q.size(), NAN);
        attention({.q = q.data(), .mq = c.mq, .mk = c.mk, .d = c.d, .heads = c.heads, .causal = c.causal, .offset = c.offset}, k.data(),
                  v.data(), out.data(), pool);
        const int hd = c.d / c.heads;
        for (int h = 0; h < c.heads; ++h)
            for (int i = 0; i < c.mq; ++i) {
                const int seen = c.causal ? std::min(c.mk, c.offset + i + 1) : c.mk;
                std::vector<double> p(static_cast<std::size_t>(seen));
                double top = -1e300, sum = 0;
                for (int j = 0; j < seen; ++j) {
                    double dot = 0;
                    for (int t = 0; t < hd; ++t)
                        dot += double(q[std::size_t(i * c.d + h * hd + t)]) * k[std::size_t(j * c.d + h * hd + t)];
                    p[std::size_t(j)] = dot / std::sqrt(double(hd));
                    top = std::max(top, p[std::size_t(j)]);
                }
                for (double &x : p)
                    sum += (x = std::exp(x - top));
                for (int t = 0; t < hd; ++t, ++checked) {
                    double exact = 0;
                    for (int j = 0; j < seen; ++j)
                        exact += p[std::size_t(j)] / sum * v[std::size_t(j * c.d + h * hd + t)];
                    ASSERT_NEAR(out[std::size_t(i * c.d + h * hd + t)], exact, 2e-6) << c.mq << " queries, head " << h << ", row " << i << ", " << t;
                }
            }
    }
    EXPECT_EQ(checked, 37 * 20 + 16 * 64 + 70 * 192 + 1 * 20 + 3 * 20 + 2 * 8 + 7 * 16);
}

TEST(WhisperProduct, HalfKeysAndValuesAttendAsTheirFloats)
{
    // Keys and values exact in fp16: attention over the fp16 copies, head by
    // head, gives the float attention's answer, alignment rows included.
    constexpr int mq = 3, mk = 37, heads = 2, d = 16;
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> step(-64, 64);
    std::vector<float> q(mq * d), k(mk * d), v(mk * d);
    for (auto *vec : {&q, &k, &v})
        for (float &x : *vec)
            x = float(step(rng)) / 32;
    std::vector<std::uint16_t> kh(k.size()), vh(v.size());
    toHeadsHalf(k.data(), mk, d, heads, kh.data());
    toHeadsHalf(v.data(), mk, d, heads, vh.data());
    ThreadPool pool(3);
    const std::vector<int> keep{1};
    std::vector<float> keptFloat, keptHalf, outFloat(mq * d), outHalf(mq * d);
    attention({.q = q.data(), .mq = mq, .mk = mk, .d = d, .heads = heads, .keepHeads = &keep, .kept = &keptFloat}, k.data(), v.data(),
              outFloat.data(), pool);
    attentionHalf({.q = q.data(), .mq = mq, .mk = mk, .d = d, .heads = heads, .keepHeads = &keep, .kept = &keptHalf}, kh.data(),
                  vh.data(), outHalf.data(), pool);
    ASSERT_EQ(keptFloat.size(), std::size_t(mq * mk));
    ASSERT_EQ(keptHalf.size(), keptFloat.size());
    for (std::size_t i = 0; i < outFloat.size(); ++i)
        EXPECT_NEAR(outHalf[i], outFloat[i], 1e-5f) << i;
    for (std::size_t i = 0; i < keptFloat.size(); ++i)
        EXPECT_NEAR(keptHalf[i], keptFloat[i], 1e-6f) << i;
}

namespace dunmar::nn::detail {
bool hasF16c();
bool tile6x16Avx2(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add);
void tile6x16Portable(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add);
bool columnsExpAvx2(float *s, int rows, int width, int ld, float *sums);
void columnsExpPortable(float *s, int rows, int width, int ld, float *sums);
bool panelHalfAvx2(const std::uint16_t *w, std::size_t ldw, int rows, int depth, float *panel);
void panelHalfPortable(const std::uint16_t *w, std::size_t ldw, int rows, int depth, float *panel);
bool scoresHalfAvx2(const std::uint16_t *keys, int n, int hd, const float *q, float scale, float *scores);
void scoresHalfPortable(const std::uint16_t *keys, int n, int hd, const float *q, float scale, float *scores);
bool weightedHalfAvx2(const std::uint16_t *values, int n, int hd, const float *p, float *out);
void weightedHalfPortable(const std::uint16_t *values, int n, int hd, const float *p, float *out);
bool geluAvx2(float *x, std::size_t n);
void geluPortable(float *x, std::size_t n);
bool expShiftAvx2(float *r, int n, float top, float *sum);
void expShiftPortable(float *r, int n, float top, float *sum);
}

TEST(WhisperProduct, TheVectorFormsAgreeWithThePortableOnes)
{
    if (!detail::hasF16c())
        GTEST_SKIP() << "AVX2, FMA and F16C are off (the processor lacks one, or the portable set is chosen): only the portable forms run";
    // Tiles over depths 1 to 300, written into rows 20 apart, set, and added
    // to what the rows hold over steps of b 24 apart; weight panels of 1 to 16 fp16 rows and depths 1
    // to 300 (whole steps of 8 and a tail); rows of scores of 1 to 70
    // entries, from 0 down to −90 below the top (past the −87 where the
    // vector form stops).
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f), score(-90.0f, 0.0f);
    int compared = 0;
    for (int k : {1, 2, 7, 64, 255, 256, 300})
        for (bool add : {false, true}) {
            const int ldb = add ? 24 : 16; // steps of b packed, or rows of a wider matrix
            std::vector<float> a(std::size_t(k) * 6), b(std::size_t(k) * std::size_t(ldb)), fast(6 * 20), plain;
            for (auto *v : {&a, &b, &fast})
                for (float &x : *v)
                    x = value(rng);
            plain = fast;
            ASSERT_TRUE(detail::tile6x16Avx2(k, a.data(), b.data(), ldb, fast.data(), 20, add));
            detail::tile6x16Portable(k, a.data(), b.data(), ldb, plain.data(), 20, add);
            for (std::size_t i = 0; i < fast.size(); ++i, ++compared)
                ASSERT_NEAR(fast[i], plain[i], 1e-5f * float(k + 1)) << "depth " << k << (add ? ", added" : "") << " at " << i;
        }
    for (int rows : {1, 8, 9, 16})
        for (int depth : {1, 8, 13, 256, 300}) {
            constexpr std::size_t stride = 311;
            std::vector<std::uint16_t> w(16 * stride);
            for (auto &h : w) {
                const _Float16 v = static_cast<_Float16>(value(rng));
                std::memcpy(&h, &v, 2);
            }
            std::vector<float> fast(std::size_t(depth) * 16, NAN), plain = fast;
            ASSERT_TRUE(detail::panelHalfAvx2(w.data(), stride, rows, depth, fast.data()));
            detail::panelHalfPortable(w.data(), stride, rows, depth, plain.data());
            for (std::size_t i = 0; i < fast.size(); ++i, ++compared)
                ASSERT_EQ(fast[i], plain[i]) << rows << " rows, depth " << depth << " at " << i;
        }
    // Scores and weighted sums over 1 to 9 fp16 rows (whole steps of four
    // and a tail) of 8 to 136 columns (one, under one and past one group of 64).
    for (int hd : {8, 64, 136})
        for (int n : {1, 3, 4, 9}) {
            std::vector<std::uint16_t> rows(std::size_t(n) * std::size_t(hd));
            for (auto &h : rows) {
                const _Float16 v = static_cast<_Float16>(value(rng));
                std::memcpy(&h, &v, 2);
            }
            std::vector<float> q(static_cast<std::size_t>(hd)), p(static_cast<std::size_t>(n)), fast(static_cast<std::size_t>(std::max(n, hd))),
                plain = fast;
            for (auto *vec : {&q, &p})
                for (float &v : *vec)
                    v = value(rng);
            ASSERT_TRUE(detail::scoresHalfAvx2(rows.data(), n, hd, q.data(), 0.125f, fast.data()));
            detail::scoresHalfPortable(rows.data(), n, hd, q.data(), 0.125f, plain.data());
            for (int j = 0; j < n; ++j, ++compared)
                ASSERT_NEAR(fast[std::size_t(j)], plain[std::size_t(j)], 1e-6f * float(hd)) << n << " rows of " << hd << ", score " << j;
            ASSERT_TRUE(detail::weightedHalfAvx2(rows.data(), n, hd, p.data(), fast.data()));
            detail::weightedHalfPortable(rows.data(), n, hd, p.data(), plain.data());
            for (int c = 0; c < hd; ++c, ++compared)
                ASSERT_NEAR(fast[std::size_t(c)], plain[std::size_t(c)], 1e-6f * float(n)) << n << " rows of " << hd << ", column " << c;
        }
    // Columns of scores: 1, 2 and 40 rows, 8 to 32 columns, 36 apart.
    for (int rows : {1, 2, 40})
        for (int width : {8, 32}) {
            std::vector<float> fast(std::size_t(rows) * 36);
            for (float &x : fast)
                x = score(rng) / 4;
            std::vector<float> plain = fast;
            float fastSums[32], plainSums[32];
            ASSERT_TRUE(detail::columnsExpAvx2(fast.data(), rows, width, 36, fastSums));
            detail::columnsExpPortable(plain.data(), rows, width, 36, plainSums);
            for (int c = 0; c < width; ++c, ++compared) {
                ASSERT_NEAR(fastSums[c], plainSums[c], 4e-7f * plainSums[c]) << rows << " rows, column " << c;
                for (int r = 0; r < rows; ++r)
                    ASSERT_NEAR(fast[std::size_t(r * 36 + c)], plain[std::size_t(r * 36 + c)], 3e-7f * plain[std::size_t(r * 36 + c)] + 2e-38f);
            }
            for (int r = 0; r < rows; ++r)
                for (int c = width; c < 36; ++c)
                    ASSERT_EQ(fast[std::size_t(r * 36 + c)], plain[std::size_t(r * 36 + c)]) << "outside the columns";
        }
    // The error unit over −10 … 10 in steps of 1/64, in one call.
    {
        std::vector<float> fast;
        for (int i = -640; i <= 640; ++i)
            fast.push_back(float(i) / 64);
        std::vector<float> plain = fast, x = fast;
        ASSERT_TRUE(detail::geluAvx2(fast.data(), fast.size()));
        detail::geluPortable(plain.data(), plain.size());
        for (std::size_t i = 0; i < fast.size(); ++i, ++compared)
            ASSERT_NEAR(fast[i], plain[i], 2e-7f * std::max(1.f, std::fabs(x[i]))) << "gelu(" << x[i] << ")";
    }
    for (int n = 1; n <= 70; ++n) {
        std::vector<float> r(static_cast<std::size_t>(n));
        for (float &v : r)
            v = score(rng);
        r[std::size_t(n) / 2] = 0.0f;
        std::vector<float> fast = r, plain = r;
        float fastSum = 0, plainSum = 0;
        ASSERT_TRUE(detail::expShiftAvx2(fast.data(), n, 0.0f, &fastSum));
        detail::expShiftPortable(plain.data(), n, 0.0f, &plainSum);
        EXPECT_NEAR(fastSum, plainSum, 4e-7f * plainSum) << n << " scores";
        for (int j = 0; j < n; ++j, ++compared)
            ASSERT_NEAR(fast[std::size_t(j)], plain[std::size_t(j)], 3e-7f * plain[std::size_t(j)] + 2e-38f) << n << " scores, " << j;
    }
    EXPECT_EQ(compared, 7 * 2 * 120 + 4 * (1 + 8 + 13 + 256 + 300) * 16 + (1 + 3 + 4 + 9) * 3 + 4 * (8 + 64 + 136) + 3 * (8 + 32) + 1281 + 70 * 71 / 2);
}

namespace dunmar::nn::detail {
// Int8Vnni.cpp built once more on SIMDe's forms of the intrinsics.
extern const Int8Forms emulatedVnniInt8Forms;
}

namespace {

std::vector<const detail::Int8Forms *> int8FormsToCheck()
{
    std::vector<const detail::Int8Forms *> sets = detail::availableInt8Forms();
    sets.push_back(&detail::emulatedVnniInt8Forms);
    return sets;
}

// Sets the int8 forms for the scope.
struct UsingInt8Forms
{
    explicit UsingInt8Forms(const detail::Int8Forms *f) { detail::useInt8Forms(f); }
    ~UsingInt8Forms() { detail::useInt8Forms(nullptr); }
};

} // namespace

TEST(WhisperProduct, Int8FormsOfEverySetAgreeWithThePortableOnes)
{
    // Extreme bytes included: u8 0 and 255 against weights of ±63; a short
    // last block; the sums added to what the output holds or not.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> u8(0, 255), w7(-63, 63);
    std::normal_distribution<float> normal(0.0f, 3.0f);
    const int stepsCases[] = {1, 8, 13, 300};
    int checked = 0;
    for (int steps : stepsCases) {
        const std::size_t ldx = std::size_t(steps) * 4 + 3, blocks = std::size_t(steps + 7) / 8, ldsx = blocks + 1;
        std::vector<std::uint8_t> x(4 * ldx);
        std::vector<std::int8_t> panel(std::size_t(steps) * 64);
        std::vector<std::int32_t> offset(blocks * 16);
        std::vector<float> sx(4 * ldsx), ws(blocks * 16);
        for (auto &v : x)
            v = std::uint8_t(u8(rng) % 3 == 0 ? 255 : u8(rng));
        for (auto &v : panel)
            v = std::int8_t(w7(rng) % 5 == 0 ? 63 : w7(rng));
        for (auto &v : offset)
            v = 128 * w7(rng);
        for (auto &v : sx)
            v = std::fabs(normal(rng)) * 1e-2f;
        for (auto &v : ws)
            v = std::fabs(normal(rng)) * 1e-2f;
        for (int rows = 1; rows <= 4; ++rows)
            for (bool add : {false, true}) {
                std::vector<float> want(4 * 20, 0.25f), got;
                detail::portableInt8Forms().tile(steps, x.data(), ldx, sx.data(), ldsx, rows, panel.data(), offset.data(), ws.data(), want.data(), 20, add);
                for (const detail::Int8Forms *f : int8FormsToCheck()) {
                    got.assign(4 * 20, 0.25f);
                    f->tile(steps, x.data(), ldx, sx.data(), ldsx, rows, panel.data(), offset.data(), ws.data(), got.data(), 20, add);
                    EXPECT_EQ(got, want) << f->name << " steps " << steps << " rows " << rows << " add " << add;
                    ++checked;
                }
            }
    }
    EXPECT_EQ(checked, 4 * 4 * 2 * int(int8FormsToCheck().size()));
    EXPECT_GE(int8FormsToCheck().size(), 2u);

    // Rows quantised and sums scaled: the same bits in every set, lengths
    // past and short of a block, ties of rounding, a zero row.
    int rowsChecked = 0;
    for (int k : {1, 8, 13, 64, 333}) {
        const std::size_t blocks = std::size_t(k + 31) / 32;
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<float> x(static_cast<std::size_t>(k));
            for (std::size_t i = 0; i < x.size(); ++i)
                x[i] = kind == 0 ? normal(rng) * (i % 40 == 5 ? 30.0f : 1.0f) : kind == 1 ? float(i % 9) * 0.5f - 2.0f : 0.0f;
            if (kind == 1)
                for (std::size_t i = 0; i < x.size(); i += 32)
                    x[i] = 127.0f / 2; // a step of 0.5 in each block: the others fall on halves
            std::vector<std::uint8_t> want(x.size()), got(x.size());
            std::vector<float> wantScales(blocks), gotScales(blocks);
            detail::portableInt8Forms().quantize(x.data(), k, want.data(), wantScales.data());
            for (const detail::Int8Forms *f : int8FormsToCheck()) {
                f->quantize(x.data(), k, got.data(), gotScales.data());
                EXPECT_EQ(got, want) << f->name << " k " << k << " kind " << kind;
                EXPECT_EQ(gotScales, wantScales) << f->name;
                ++rowsChecked;
            }
        }
        std::vector<float> acc(16), bias(16), base(16);
        for (int j = 0; j < 16; ++j) {
            acc[std::size_t(j)] = normal(rng) * 1000;
            bias[std::size_t(j)] = normal(rng);
            base[std::size_t(j)] = normal(rng);
        }
        for (int width : {16, 9, 3})
            for (bool accumulate : {false, true})
                for (const float *b : {static_cast<const float *>(nullptr), static_cast<const float *>(bias.data())}) {
                    std::vector<float> want = base, got;
                    detail::portableInt8Forms().finish(acc.data(), width, b, want.data(), accumulate);
                    for (const detail::Int8Forms *f : int8FormsToCheck()) {
                        got = base;
                        f->finish(acc.data(), width, b, got.data(), accumulate);
                        EXPECT_EQ(got, want) << f->name << " width " << width;
                        ++rowsChecked;
                    }
                }
    }
    EXPECT_EQ(rowsChecked, 5 * (3 + 3 * 2 * 2) * int(int8FormsToCheck().size()));
}

TEST(WhisperProduct, Int8ProductsAreTheProductOfTheirQuantisedValues)
{
    // Few rows (streamed) and many (tiled: groups of 64 rows, 64-output tasks,
    // slices 1024 deep), outputs not a multiple of 16, several products at once.
    struct Case { int m, n, k; bool bias, accumulate; };
    const Case cases[] = {{1, 16, 4, false, false}, {3, 33, 64, true, false}, {15, 70, 132, true, true},
                          {16, 17, 8, false, true}, {70, 48, 1100, true, false}, {131, 20, 2056, true, true}};
    ThreadPool pool(3);
    std::mt19937 rng(22);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    int checked = 0;
    for (const detail::Int8Forms *forms : int8FormsToCheck()) {
        const UsingInt8Forms using_(forms);
        for (const Case &c : cases) {
            std::vector<float> x(std::size_t(c.m) * std::size_t(c.k)), bias(c.bias ? std::size_t(c.n) : 0);
            std::vector<float> w(std::size_t(c.n) * std::size_t(c.k));
            for (float &v : x)
                v = normal(rng) * (normal(rng) > 2.0f ? 20.0f : 1.0f); // a few outliers per row
            for (float &v : w)
                v = normal(rng) * 0.05f;
            for (float &v : bias)
                v = normal(rng);
            const WeightMatrix matrix{c.n, c.k, DType::F32, w.data()};
            const Int8Matrix q = Int8Matrix::of(matrix, pool);
            std::vector<float> y1(std::size_t(c.m) * std::size_t(c.n), 0.5f), y2 = y1;
            const Int8Product products[] = {{&q, &bias, y1.data(), c.accumulate}, {&q, &bias, y2.data(), c.accumulate}};
            linearInt8(x.data(), c.m, products, 2, pool);
            // The rule: each block of 32 of a row to round(x · (1 / s)), s =
            // max|x| / 127 over the block, in float; each block of a weight row
            // likewise with t = max|w| / 63; y = Σ over blocks of s·t · Σ qx·qw (+ bias).
            const auto step = [](const float *r, int k, float levels) {
                float top = 0;
                for (int a = 0; a < k; ++a)
                    top = std::max(top, std::fabs(r[a]));
                return top > 0 ? top / levels : 1.0f;
            };
            for (int i = 0; i < c.m; ++i) {
                const float *xr = x.data() + std::size_t(i) * std::size_t(c.k);
                for (int j = 0; j < c.n; ++j) {
                    const float *wr = w.data() + std::size_t(j) * std::size_t(c.k);
                    double sum = 0, exact = 0, bound = 0;
                    for (int b0 = 0; b0 < c.k; b0 += 32) {
                        const int n = std::min(32, c.k - b0);
                        const float s = step(xr + b0, n, 127.0f), sInv = 1.0f / s;
                        const float t = step(wr + b0, n, 63.0f), tInv = 1.0f / t;
                        double block = 0;
                        for (int a = b0; a < b0 + n; ++a) {
                            block += double(std::nearbyint(xr[a] * sInv)) * double(std::nearbyint(wr[a] * tInv));
                            exact += double(xr[a]) * double(wr[a]);
                            bound += 0.5 * s * std::fabs(wr[a]) + 0.5 * t * std::fabs(xr[a]) + 0.25 * s * t;
                        }
                        sum += double(s) * double(t) * block;
                    }
                    const double want = sum + (c.bias ? bias[std::size_t(j)] : 0.0) + (c.accumulate ? 0.5 : 0.0);
                    const double got = y1[std::size_t(i) * std::size_t(c.n) + std::size_t(j)];
                    ASSERT_NEAR(got, want, 1e-5 * (1 + std::fabs(want))) << forms->name << " m " << c.m << " k " << c.k;
                    ASSERT_EQ(got, y2[std::size_t(i) * std::size_t(c.n) + std::size_t(j)]);
                    // And within the rounding of both from the float product.
                    ASSERT_LE(std::fabs(sum - exact), bound + 1e-6);
                    ++checked;
                }
            }
        }
    }
    int perSet = 0;
    for (const Case &c : cases)
        perSet += c.m * c.n;
    EXPECT_EQ(checked, perSet * int(int8FormsToCheck().size()));
}
