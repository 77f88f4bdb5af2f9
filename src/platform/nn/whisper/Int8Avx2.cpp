// The AVX2 forms of the int8 products (Int8Matmul.h): per step of 4 inputs,
// each row's 4 u8 values broadcast against the panel's two vectors of 8
// outputs × 4 int8 weights, vpmaddubsw to pairs of 16 bits (no saturation: the
// weights have seven bits) and vpmaddwd to 32; per block of 8 steps the sums,
// less the block's offsets, are scaled into float. This file alone is
// compiled for AVX2 and FMA (no contraction: the portable forms' roundings).
#include "platform/nn/whisper/Int8Matmul.h"

#include "platform/nn/CheckedRange.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dunmar::nn::detail {

namespace {

template <int R>
DUNMAR_RANGE_CHECKED void tileRows(int steps, const std::uint8_t *x, std::size_t ldx, const float *sx, std::size_t ldsx, const std::int8_t *panel,
              const std::int32_t *offset, const float *ws, float *c, int ldc, bool add)
{
    const __m256i ones = _mm256_set1_epi16(1);
    __m256 sum[R][2];
    for (int r = 0; r < R; ++r)
        for (int h = 0; h < 2; ++h)
            sum[r][h] = add ? _mm256_loadu_ps(c + r * ldc + 8 * h) : _mm256_setzero_ps();
    for (int b = 0, s0 = 0; s0 < steps; ++b, s0 += kInt8BlockSteps) {
        const int s1 = std::min(steps, s0 + kInt8BlockSteps);
        __m256i acc[R][2];
        for (int r = 0; r < R; ++r)
            acc[r][0] = acc[r][1] = _mm256_setzero_si256();
        for (int s = s0; s < s1; ++s) {
            const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(panel + std::size_t(s) * 64));
            const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(panel + std::size_t(s) * 64 + 32));
            for (int r = 0; r < R; ++r) {
                std::int32_t four;
                std::memcpy(&four, x + std::size_t(r) * ldx + std::size_t(s) * 4, 4);
                const __m256i a = _mm256_set1_epi32(four);
                acc[r][0] = _mm256_add_epi32(acc[r][0], _mm256_madd_epi16(_mm256_maddubs_epi16(a, b0), ones));
                acc[r][1] = _mm256_add_epi32(acc[r][1], _mm256_madd_epi16(_mm256_maddubs_epi16(a, b1), ones));
            }
        }
        const __m256i o0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(offset + b * 16));
        const __m256i o1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(offset + b * 16 + 8));
        const __m256 w0 = _mm256_loadu_ps(ws + b * 16), w1 = _mm256_loadu_ps(ws + b * 16 + 8);
        for (int r = 0; r < R; ++r) {
            const __m256 scale = _mm256_broadcast_ss(sx + std::size_t(r) * ldsx + std::size_t(b));
            sum[r][0] = _mm256_fmadd_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(acc[r][0], o0)), _mm256_mul_ps(scale, w0), sum[r][0]);
            sum[r][1] = _mm256_fmadd_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(acc[r][1], o1)), _mm256_mul_ps(scale, w1), sum[r][1]);
        }
    }
    for (int r = 0; r < R; ++r)
        for (int h = 0; h < 2; ++h)
            _mm256_storeu_ps(c + r * ldc + 8 * h, sum[r][h]);
}

DUNMAR_RANGE_CHECKED void tile(int steps, const std::uint8_t *x, std::size_t ldx, const float *sx, std::size_t ldsx, int rows, const std::int8_t *panel,
          const std::int32_t *offset, const float *ws, float *c, int ldc, bool add)
{
    const int used = std::clamp(rows, 1, 4), blocks = (steps + kInt8BlockSteps - 1) / kInt8BlockSteps;
    checkRows(x, ldx, used, steps * 4);
    checkRows(sx, ldsx, used, blocks);
    checkRange(panel, std::size_t(steps) * 64);
    checkRange(offset, std::size_t(blocks) * 16 * sizeof(std::int32_t));
    checkRange(ws, std::size_t(blocks) * 16 * sizeof(float));
    checkRows(c, std::size_t(ldc), used, 16);
    switch (rows) {
    case 1: tileRows<1>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    case 2: tileRows<2>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    case 3: tileRows<3>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    default: tileRows<4>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    }
}

DUNMAR_RANGE_CHECKED std::uint8_t quantizeOne(float v, float inv)
{
    int q = int(std::nearbyint(v * inv));
    q = q < -127 ? -127 : q > 127 ? 127 : q;
    return std::uint8_t(q + 128);
}

} // namespace

DUNMAR_RANGE_CHECKED void quantizeInt8Avx2(const float *x, int k, std::uint8_t *q, float *scales)
{
    checkRange(x, std::size_t(k) * sizeof(float));
    checkRange(q, std::size_t(k));
    checkRange(scales, std::size_t((k + kInt8Block - 1) / kInt8Block) * sizeof(float));
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256i lo = _mm256_set1_epi32(-127), hi = _mm256_set1_epi32(127), shift = _mm256_set1_epi32(128);
    for (int b0 = 0; b0 < k; b0 += kInt8Block) {
        const int b1 = std::min(k, b0 + kInt8Block);
        float top = 0;
        if (b1 - b0 == kInt8Block) {
            __m256 m = _mm256_andnot_ps(sign, _mm256_loadu_ps(x + b0));
            for (int i = 8; i < kInt8Block; i += 8)
                m = _mm256_max_ps(m, _mm256_andnot_ps(sign, _mm256_loadu_ps(x + b0 + i)));
            __m128 h = _mm_max_ps(_mm256_castps256_ps128(m), _mm256_extractf128_ps(m, 1));
            h = _mm_max_ps(h, _mm_movehl_ps(h, h));
            h = _mm_max_ss(h, _mm_movehdup_ps(h));
            top = _mm_cvtss_f32(h);
        } else {
            for (int i = b0; i < b1; ++i)
                top = std::max(top, std::fabs(x[i]));
        }
        const float s = top > 0 ? top / 127.0f : 1.0f, inv = 1.0f / s;
        scales[b0 / kInt8Block] = s;
        if (b1 - b0 < kInt8Block) {
            for (int i = b0; i < b1; ++i)
                q[i] = quantizeOne(x[i], inv);
            continue;
        }
        const __m256 inv8 = _mm256_set1_ps(inv);
        __m256i v[4];
        for (int i = 0; i < 4; ++i) {
            const __m256 r = _mm256_round_ps(_mm256_mul_ps(_mm256_loadu_ps(x + b0 + 8 * i), inv8), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            v[i] = _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(_mm256_cvtps_epi32(r), lo), hi), shift);
        }
        // 32 values of 0..255 to bytes in order (the packs work per 128-bit lane).
        const __m256i w = _mm256_packus_epi32(v[0], v[1]), z = _mm256_packus_epi32(v[2], v[3]);
        __m256i bytes = _mm256_packus_epi16(w, z);
        bytes = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(q + b0), bytes);
    }
}

DUNMAR_RANGE_CHECKED void finishInt8Avx2(const float *c, int width, const float *bias, float *out, bool accumulate)
{
    checkRange(c, std::size_t(width) * sizeof(float));
    if (bias)
        checkRange(bias, std::size_t(width) * sizeof(float));
    checkRange(out, std::size_t(width) * sizeof(float));
    int j = 0;
    for (; j + 8 <= width; j += 8) {
        __m256 v = _mm256_loadu_ps(c + j);
        if (bias)
            v = _mm256_add_ps(v, _mm256_loadu_ps(bias + j));
        if (accumulate)
            v = _mm256_add_ps(_mm256_loadu_ps(out + j), v);
        _mm256_storeu_ps(out + j, v);
    }
    for (; j < width; ++j) {
        const float v = c[j] + (bias ? bias[j] : 0.0f);
        out[j] = accumulate ? out[j] + v : v;
    }
}

const Int8Forms avx2Int8FormsTable{"avx2", tile, quantizeInt8Avx2, finishInt8Avx2};

} // namespace dunmar::nn::detail
