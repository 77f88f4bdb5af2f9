// The AVX2/FMA forms of the product tile and the vector exponential; each
// answers false where the processor lacks the instructions, and the caller
// then takes the portable form.
#include "platform/nn/CheckedRange.h"
#include "platform/nn/whisper/Transpose8x8.h"

#include <immintrin.h>

#include <algorithm>

#include <cstddef>
#include <cstdint>

namespace dunmar::nn::detail {

bool hasF16c();

// c (6 rows of 16, row r at c + r·ldc) = Σ over k of a (k steps of 6 values)
// ⊗ b (k steps of 16 values, each ldb after the last), added to what c holds
// when add is set.
DUNMAR_RANGE_CHECKED bool tile6x16Avx2(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add)
{
    if (!hasF16c())
        return false;
    checkRange(a, std::size_t(k) * 6 * sizeof(float));
    checkRows(b, std::size_t(ldb), k, 16);
    checkRows(c, std::size_t(ldc), 6, 16);
    __m256 c00 = _mm256_setzero_ps(), c01 = _mm256_setzero_ps();
    __m256 c10 = _mm256_setzero_ps(), c11 = _mm256_setzero_ps();
    __m256 c20 = _mm256_setzero_ps(), c21 = _mm256_setzero_ps();
    __m256 c30 = _mm256_setzero_ps(), c31 = _mm256_setzero_ps();
    __m256 c40 = _mm256_setzero_ps(), c41 = _mm256_setzero_ps();
    __m256 c50 = _mm256_setzero_ps(), c51 = _mm256_setzero_ps();
    for (int i = 0; i < k; ++i, a += 6, b += ldb) {
        const __m256 b0 = _mm256_loadu_ps(b), b1 = _mm256_loadu_ps(b + 8);
        __m256 r = _mm256_broadcast_ss(a);
        c00 = _mm256_fmadd_ps(r, b0, c00);
        c01 = _mm256_fmadd_ps(r, b1, c01);
        r = _mm256_broadcast_ss(a + 1);
        c10 = _mm256_fmadd_ps(r, b0, c10);
        c11 = _mm256_fmadd_ps(r, b1, c11);
        r = _mm256_broadcast_ss(a + 2);
        c20 = _mm256_fmadd_ps(r, b0, c20);
        c21 = _mm256_fmadd_ps(r, b1, c21);
        r = _mm256_broadcast_ss(a + 3);
        c30 = _mm256_fmadd_ps(r, b0, c30);
        c31 = _mm256_fmadd_ps(r, b1, c31);
        r = _mm256_broadcast_ss(a + 4);
        c40 = _mm256_fmadd_ps(r, b0, c40);
        c41 = _mm256_fmadd_ps(r, b1, c41);
        r = _mm256_broadcast_ss(a + 5);
        c50 = _mm256_fmadd_ps(r, b0, c50);
        c51 = _mm256_fmadd_ps(r, b1, c51);
    }
    const auto put = [&](float *row, __m256 lo, __m256 hi) {
        if (add) {
            lo = _mm256_add_ps(lo, _mm256_loadu_ps(row));
            hi = _mm256_add_ps(hi, _mm256_loadu_ps(row + 8));
        }
        _mm256_storeu_ps(row, lo);
        _mm256_storeu_ps(row + 8, hi);
    };
    const std::size_t stride = std::size_t(ldc);
    put(c, c00, c01);
    put(c + stride, c10, c11);
    put(c + 2 * stride, c20, c21);
    put(c + 3 * stride, c30, c31);
    put(c + 4 * stride, c40, c41);
    put(c + 5 * stride, c50, c51);
    return true;
}

// panel (depth steps of 16 values) = the fp16 rows w + j·ldw, j < rows (≤ 16;
// the rest zero), columns [0, depth), turned so each step holds one column.
DUNMAR_RANGE_CHECKED bool panelHalfAvx2(const std::uint16_t *w, std::size_t ldw, int rows, int depth, float *panel)
{
    if (!hasF16c())
        return false;
    checkRows(w, ldw, rows, depth);
    checkRange(panel, std::size_t(depth) * 16 * sizeof(float));
    int i = 0;
    for (; i + 8 <= depth; i += 8)
        for (int g = 0; g < 2; ++g) {
            __m256 r[8];
            for (int j = 0; j < 8; ++j) {
                const int row = g * 8 + j;
                r[j] = row < rows ? _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + std::size_t(row) * ldw + std::size_t(i))))
                                  : _mm256_setzero_ps();
            }
            transpose8x8(r);
            for (int j = 0; j < 8; ++j)
                _mm256_storeu_ps(panel + std::size_t(i + j) * 16 + std::size_t(g) * 8, r[j]);
        }
    for (; i < depth; ++i)
        for (int j = 0; j < 16; ++j)
            panel[std::size_t(i) * 16 + std::size_t(j)] = j < rows ? _cvtsh_ss(w[std::size_t(j) * ldw + std::size_t(i)]) : 0.0f;
    return true;
}

namespace {

// e^x for x ≤ 0 (down to −87; below that it is taken as −87, e^−87 ≈ 1.6e−38):
// x = n ln 2 + r with |r| ≤ ln 2 / 2, e^r by its series to r^6, 2^n in the exponent bits.
DUNMAR_RANGE_CHECKED __m256 expNegative(__m256 x)
{
    x = _mm256_max_ps(x, _mm256_set1_ps(-87.0f));
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // ln 2 in two parts so r keeps its low bits.
    __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693145752f), x);
    r = _mm256_fnmadd_ps(n, _mm256_set1_ps(1.42860677e-6f), r);
    __m256 p = _mm256_set1_ps(1.0f / 720);
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 120));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 24));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f / 6));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(0.5f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.0f));
    const __m256i bits = _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
    return _mm256_mul_ps(p, _mm256_castsi256_ps(bits));
}

} // namespace

// *top = the largest of r[0..n), n ≥ 1.
DUNMAR_RANGE_CHECKED bool rowMaxAvx2(const float *r, int n, float *top)
{
    if (!hasF16c())
        return false;
    checkRange(r, std::size_t(n) * sizeof(float));
    __m256 m0 = _mm256_set1_ps(r[0]), m1 = m0;
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        m0 = _mm256_max_ps(m0, _mm256_loadu_ps(r + j));
        m1 = _mm256_max_ps(m1, _mm256_loadu_ps(r + j + 8));
    }
    const __m256 m = _mm256_max_ps(m0, m1);
    __m128 h = _mm_max_ps(_mm256_castps256_ps128(m), _mm256_extractf128_ps(m, 1));
    h = _mm_max_ps(h, _mm_movehl_ps(h, h));
    h = _mm_max_ss(h, _mm_shuffle_ps(h, h, 1));
    float best = _mm_cvtss_f32(h);
    for (; j < n; ++j)
        best = r[j] > best ? r[j] : best;
    *top = best;
    return true;
}

// r[j] = e^(r[j] − top) for j < n (every r[j] ≤ top); *sum gets their sum.
DUNMAR_RANGE_CHECKED bool expShiftAvx2(float *r, int n, float top, float *sum)
{
    if (!hasF16c())
        return false;
    checkRange(r, std::size_t(n) * sizeof(float));
    const __m256 t = _mm256_set1_ps(top);
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps();
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m256 e0 = expNegative(_mm256_sub_ps(_mm256_loadu_ps(r + j), t));
        const __m256 e1 = expNegative(_mm256_sub_ps(_mm256_loadu_ps(r + j + 8), t));
        _mm256_storeu_ps(r + j, e0);
        _mm256_storeu_ps(r + j + 8, e1);
        s0 = _mm256_add_ps(s0, e0);
        s1 = _mm256_add_ps(s1, e1);
    }
    for (; j + 8 <= n; j += 8) {
        const __m256 e = expNegative(_mm256_sub_ps(_mm256_loadu_ps(r + j), t));
        _mm256_storeu_ps(r + j, e);
        s0 = _mm256_add_ps(s0, e);
    }
    float tail[8] = {};
    const int rest = n - j;
    for (int i = 0; i < rest; ++i)
        tail[i] = r[j + i] - top;
    for (int i = rest; i < 8; ++i)
        tail[i] = 0.0f; // padding: worked out, never stored or summed
    const __m256 e = expNegative(_mm256_loadu_ps(tail));
    _mm256_storeu_ps(tail, e);
    for (int i = 0; i < rest; ++i)
        r[j + i] = tail[i];
    const __m256 s = _mm256_add_ps(s0, s1);
    __m128 h = _mm_add_ps(_mm256_castps256_ps128(s), _mm256_extractf128_ps(s, 1));
    h = _mm_add_ps(h, _mm_movehl_ps(h, h));
    h = _mm_add_ss(h, _mm_shuffle_ps(h, h, 1));
    float total = _mm_cvtss_f32(h);
    for (int i = 0; i < rest; ++i)
        total += tail[i];
    *sum = total;
    return true;
}

namespace {

DUNMAR_RANGE_CHECKED __m256 gelu8(__m256 v)
{
    // x·Φ(x) with Φ from erfc(|x|/√2) ≈ t·(a1 + t·(a2 + … + t·a5))·e^(−z²), t = 1/(1 + p·z)
    // (within 1.5e−7 of it), taken from the side of its sign.
    const __m256 z = _mm256_mul_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v), _mm256_set1_ps(0.707106781f));
    const __m256 t = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_fmadd_ps(_mm256_set1_ps(0.3275911f), z, _mm256_set1_ps(1.0f)));
    __m256 poly = _mm256_set1_ps(1.061405429f);
    poly = _mm256_fmadd_ps(poly, t, _mm256_set1_ps(-1.453152027f));
    poly = _mm256_fmadd_ps(poly, t, _mm256_set1_ps(1.421413741f));
    poly = _mm256_fmadd_ps(poly, t, _mm256_set1_ps(-0.284496736f));
    poly = _mm256_fmadd_ps(poly, t, _mm256_set1_ps(0.254829592f));
    poly = _mm256_mul_ps(poly, t);
    const __m256 tail = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), poly), expNegative(_mm256_mul_ps(_mm256_sub_ps(_mm256_setzero_ps(), z), z)));
    const __m256 below = _mm256_mul_ps(v, tail); // x·Φ(x) for x < 0
    return _mm256_blendv_ps(_mm256_sub_ps(v, below), below, v);
}

} // namespace

// x[i] = x[i]·Φ(x[i]) (the Gaussian error linear unit) for i < n.
DUNMAR_RANGE_CHECKED bool geluAvx2(float *x, std::size_t n)
{
    if (!hasF16c())
        return false;
    checkRange(x, n * sizeof(float));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(x + i, gelu8(_mm256_loadu_ps(x + i)));
    if (i < n) {
        float rest[8] = {};
        std::copy(x + i, x + n, rest);
        _mm256_storeu_ps(rest, gelu8(_mm256_loadu_ps(rest)));
        std::copy_n(rest, n - i, x + i);
    }
    return true;
}

// For each of the width columns (a multiple of 8) of s (rows × width, rows
// ld apart): e^(s − the column's largest) in place, and the column's sum.
DUNMAR_RANGE_CHECKED bool columnsExpAvx2(float *s, int rows, int width, int ld, float *sums)
{
    if (!hasF16c() || width % 8 != 0 || rows < 1)
        return false;
    checkRows(s, std::size_t(ld), rows, width);
    checkRange(sums, std::size_t(width) * sizeof(float));
    const std::size_t stride = std::size_t(ld);
    for (int c = 0; c < width; c += 8) {
        __m256 top = _mm256_loadu_ps(s + c);
        for (int r = 1; r < rows; ++r)
            top = _mm256_max_ps(top, _mm256_loadu_ps(s + std::size_t(r) * stride + std::size_t(c)));
        __m256 sum = _mm256_setzero_ps();
        for (int r = 0; r < rows; ++r) {
            float *at = s + std::size_t(r) * stride + std::size_t(c);
            const __m256 e = expNegative(_mm256_sub_ps(_mm256_loadu_ps(at), top));
            _mm256_storeu_ps(at, e);
            sum = _mm256_add_ps(sum, e);
        }
        _mm256_storeu_ps(sums + c, sum);
    }
    return true;
}

namespace {

DUNMAR_RANGE_CHECKED float sum8(__m256 s)
{
    __m128 h = _mm_add_ps(_mm256_castps256_ps128(s), _mm256_extractf128_ps(s, 1));
    h = _mm_add_ps(h, _mm_movehl_ps(h, h));
    h = _mm_add_ss(h, _mm_shuffle_ps(h, h, 1));
    return _mm_cvtss_f32(h);
}

DUNMAR_RANGE_CHECKED __m256 half8(const std::uint16_t *p)
{
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

} // namespace

// scores[j] = scale · (keys row j · q) for n fp16 rows of hd values (hd a
// multiple of 8), four rows at a time.
DUNMAR_RANGE_CHECKED bool scoresHalfAvx2(const std::uint16_t *keys, int n, int hd, const float *q, float scale, float *scores)
{
    if (!hasF16c() || hd % 8 != 0)
        return false;
    checkRange(keys, std::size_t(n) * std::size_t(hd) * sizeof(std::uint16_t));
    checkRange(q, std::size_t(hd) * sizeof(float));
    checkRange(scores, std::size_t(n) * sizeof(float));
    const std::size_t w = std::size_t(hd);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const std::uint16_t *k0 = keys + std::size_t(j) * w, *k1 = k0 + w, *k2 = k1 + w, *k3 = k2 + w;
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int c = 0; c < hd; c += 8) {
            const __m256 x = _mm256_loadu_ps(q + c);
            a0 = _mm256_fmadd_ps(half8(k0 + c), x, a0);
            a1 = _mm256_fmadd_ps(half8(k1 + c), x, a1);
            a2 = _mm256_fmadd_ps(half8(k2 + c), x, a2);
            a3 = _mm256_fmadd_ps(half8(k3 + c), x, a3);
        }
        scores[j] = scale * sum8(a0);
        scores[j + 1] = scale * sum8(a1);
        scores[j + 2] = scale * sum8(a2);
        scores[j + 3] = scale * sum8(a3);
    }
    for (; j < n; ++j) {
        const std::uint16_t *k0 = keys + std::size_t(j) * w;
        __m256 a0 = _mm256_setzero_ps();
        for (int c = 0; c < hd; c += 8)
            a0 = _mm256_fmadd_ps(half8(k0 + c), _mm256_loadu_ps(q + c), a0);
        scores[j] = scale * sum8(a0);
    }
    return true;
}

// out[0..hd) = Σ over j < n of p[j] · values row j, for fp16 rows of hd values
// (hd a multiple of 8), 64 columns held in registers at a time.
DUNMAR_RANGE_CHECKED bool weightedHalfAvx2(const std::uint16_t *values, int n, int hd, const float *p, float *out)
{
    if (!hasF16c() || hd % 8 != 0)
        return false;
    checkRange(values, std::size_t(n) * std::size_t(hd) * sizeof(std::uint16_t));
    checkRange(p, std::size_t(n) * sizeof(float));
    checkRange(out, std::size_t(hd) * sizeof(float));
    const std::size_t w = std::size_t(hd);
    for (int c0 = 0; c0 < hd; c0 += 64) {
        const int chunks = std::min(8, (hd - c0) / 8);
        __m256 acc[8];
        for (int c = 0; c < 8; ++c)
            acc[c] = _mm256_setzero_ps();
        if (chunks == 8)
            for (int j = 0; j < n; ++j) {
                const __m256 pj = _mm256_broadcast_ss(p + j);
                const std::uint16_t *row = values + std::size_t(j) * w + std::size_t(c0);
                for (int c = 0; c < 8; ++c)
                    acc[c] = _mm256_fmadd_ps(pj, half8(row + 8 * c), acc[c]);
            }
        else
            for (int j = 0; j < n; ++j) {
                const __m256 pj = _mm256_broadcast_ss(p + j);
                const std::uint16_t *row = values + std::size_t(j) * w + std::size_t(c0);
                for (int c = 0; c < chunks; ++c)
                    acc[c] = _mm256_fmadd_ps(pj, half8(row + 8 * c), acc[c]);
            }
        for (int c = 0; c < chunks; ++c)
            _mm256_storeu_ps(out + c0 + 8 * c, acc[c]);
    }
    return true;
}

} // namespace dunmar::nn::detail

namespace dunmar::nn::detail {

DUNMAR_RANGE_CHECKED bool floatToHalfF16c(const float *in, std::uint16_t *out, std::size_t n)
{
    if (!hasF16c())
        return false;
    checkRange(in, n * sizeof(float));
    checkRange(out, n * sizeof(std::uint16_t));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm256_cvtps_ph(_mm256_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    for (; i < n; ++i)
        out[i] = _cvtss_sh(in[i], _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return true;
}

} // namespace dunmar::nn::detail
