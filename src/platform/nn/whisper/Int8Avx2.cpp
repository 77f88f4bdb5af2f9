// The AVX2 form of the int8 tile (Int8Matmul.h): per step of 4 inputs, each
// row's 4 u8 values broadcast against the panel's two vectors of 8 outputs ×
// 4 int8 weights, vpmaddubsw to pairs of 16 bits (no saturation: the weights
// have seven bits) and vpmaddwd to 32. This file alone is compiled for AVX2.
#include "platform/nn/whisper/Int8Matmul.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace dunmar::nn::detail {

namespace {

template <int R>
void tileRows(int steps, const std::uint8_t *x, std::size_t ldx, const std::int8_t *panel, std::int32_t *c, int ldc, bool add)
{
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i acc[R][2];
    for (int r = 0; r < R; ++r)
        acc[r][0] = acc[r][1] = _mm256_setzero_si256();
    for (int s = 0; s < steps; ++s) {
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
    for (int r = 0; r < R; ++r)
        for (int h = 0; h < 2; ++h) {
            auto *out = reinterpret_cast<__m256i *>(c + r * ldc + 8 * h);
            _mm256_storeu_si256(out, add ? _mm256_add_epi32(_mm256_loadu_si256(out), acc[r][h]) : acc[r][h]);
        }
}

void tile(int steps, const std::uint8_t *x, std::size_t ldx, int rows, const std::int8_t *panel, std::int32_t *c, int ldc, bool add)
{
    switch (rows) {
    case 1: tileRows<1>(steps, x, ldx, panel, c, ldc, add); break;
    case 2: tileRows<2>(steps, x, ldx, panel, c, ldc, add); break;
    case 3: tileRows<3>(steps, x, ldx, panel, c, ldc, add); break;
    default: tileRows<4>(steps, x, ldx, panel, c, ldc, add); break;
    }
}

} // namespace

void quantizeInt8Avx2(const float *x, int k, std::uint8_t *q, float *scale)
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    __m256 top8 = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= k; i += 8)
        top8 = _mm256_max_ps(top8, _mm256_andnot_ps(sign, _mm256_loadu_ps(x + i)));
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, top8);
    float top = 0;
    for (float v : lanes)
        top = top < v ? v : top;
    for (; i < k; ++i)
        top = top < std::fabs(x[i]) ? std::fabs(x[i]) : top;
    const float s = top > 0 ? top / 127.0f : 1.0f, inv = 1.0f / s;
    const __m256 inv8 = _mm256_set1_ps(inv);
    const __m256i lo = _mm256_set1_epi32(-127), hi = _mm256_set1_epi32(127), shift = _mm256_set1_epi32(128);
    i = 0;
    for (; i + 8 <= k; i += 8) {
        const __m256 r = _mm256_round_ps(_mm256_mul_ps(_mm256_loadu_ps(x + i), inv8), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        __m256i v = _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(_mm256_cvtps_epi32(r), lo), hi), shift);
        // Eight 32-bit values in 0..255 to bytes.
        v = _mm256_packus_epi32(v, v);
        v = _mm256_packus_epi16(v, v);
        const std::uint32_t a = std::uint32_t(_mm256_extract_epi32(v, 0)), b = std::uint32_t(_mm256_extract_epi32(v, 4));
        std::memcpy(q + i, &a, 4);
        std::memcpy(q + i + 4, &b, 4);
    }
    for (; i < k; ++i) {
        int v = int(std::nearbyint(x[i] * inv));
        v = v < -127 ? -127 : v > 127 ? 127 : v;
        q[i] = std::uint8_t(v + 128);
    }
    *scale = s;
}

void finishInt8Avx2(const std::int32_t *acc, int width, const std::int32_t *offset, const float *scale, float rowScale,
                    const float *bias, float *out, bool accumulate)
{
    int j = 0;
    const __m256 rs = _mm256_set1_ps(rowScale);
    for (; j + 8 <= width; j += 8) {
        const __m256i a = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(acc + j)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i *>(offset + j)));
        __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(a), _mm256_mul_ps(rs, _mm256_loadu_ps(scale + j)));
        if (bias)
            v = _mm256_add_ps(v, _mm256_loadu_ps(bias + j));
        if (accumulate)
            v = _mm256_add_ps(_mm256_loadu_ps(out + j), v);
        _mm256_storeu_ps(out + j, v);
    }
    for (; j < width; ++j) {
        const float v = float(acc[j] - offset[j]) * (rowScale * scale[j]) + (bias ? bias[j] : 0.0f);
        out[j] = accumulate ? out[j] + v : v;
    }
}

const Int8Forms avx2Int8FormsTable{"avx2", tile, quantizeInt8Avx2, finishInt8Avx2};

} // namespace dunmar::nn::detail
