// AVX2 + FMA kernels; this file alone is compiled with -mavx2 -mfma and only
// runs when the processor says it has both.
#include "platform/nn/Kernels.h"

#include "platform/nn/SafeTensors.h"

#include <immintrin.h>

#include <algorithm>

namespace dunmar::nn {

namespace {

inline float hsum(__m256 v)
{
    __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_movehdup_ps(s));
    return _mm_cvtss_f32(s);
}

inline float bf16(std::uint16_t v)
{
    const std::uint32_t bits = std::uint32_t(v) << 16;
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
}

// The int32 dot of one 64-value block of packed 4-bit weights with int8 activations.
inline __m256i blockDot(__m256i lo, __m256i hi, const std::int8_t *x)
{
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x));
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x + 32));
    const __m256i s16 = _mm256_add_epi16(_mm256_maddubs_epi16(lo, e), _mm256_maddubs_epi16(hi, o));
    return _mm256_madd_epi16(s16, _mm256_set1_epi16(1));
}

// R rows against one activation row.
template <int R>
void rowsTile(const Q4View &w, int r0, QuantizedRow x, float *out)
{
    const __m256i m4 = _mm256_set1_epi8(0x0F);
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    const std::size_t groups = std::size_t(w.groups());
    const std::uint8_t *rows[R];
    const std::uint16_t *sc[R], *bi[R];
    __m256 acc[R];
    float accb[R];
#pragma GCC unroll 8
    for (int i = 0; i < R; ++i) {
        rows[i] = w.weights + std::size_t(r0 + i) * w.rowBytes();
        sc[i] = w.scales + std::size_t(r0 + i) * groups;
        bi[i] = w.biases + std::size_t(r0 + i) * groups;
        acc[i] = _mm256_setzero_ps();
        accb[i] = 0;
    }
    for (int g = 0, b = 0; b < blocks; ++g) {
      for (int j = 0; j < bpg; ++j, ++b) {
        const float db = x.d[b];
        const float sb = x.sums[b];
#pragma GCC unroll 8
        for (int i = 0; i < R; ++i) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[i] + b * 32));
            const __m256i lo = _mm256_and_si256(bytes, m4);
            const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), m4);
            const __m256i s = blockDot(lo, hi, x.q + b * kBlock);
            acc[i] = _mm256_fmadd_ps(_mm256_cvtepi32_ps(s), _mm256_set1_ps(db * bf16(sc[i][g])), acc[i]);
            accb[i] += bf16(bi[i][g]) * sb;
        }
      }
    }
    for (int i = 0; i < R; ++i)
        out[i] = hsum(acc[i]) + accb[i];
}

void q4Rows(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    int r = rowBegin;
    for (; r + 4 <= rowEnd; r += 4)
        rowsTile<4>(w, r, x, out + (r - rowBegin));
    for (; r < rowEnd; ++r)
        rowsTile<1>(w, r, x, out + (r - rowBegin));
}

// One weight row against T activation rows: the nibbles are unpacked once per block.
template <int T>
void tokensTile(const Q4View &w, int r, const std::int8_t *q, const float *d, const float *sums,
                float *out, std::size_t outStride)
{
    const __m256i m4 = _mm256_set1_epi8(0x0F);
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    const std::uint8_t *row = w.weights + std::size_t(r) * w.rowBytes();
    const std::uint16_t *sc = w.scales + std::size_t(r) * std::size_t(w.groups());
    const std::uint16_t *bi = w.biases + std::size_t(r) * std::size_t(w.groups());
    __m256 acc[T];
    float accb[T];
    for (int t = 0; t < T; ++t) {
        acc[t] = _mm256_setzero_ps();
        accb[t] = 0;
    }
    for (int g = 0, b = 0; b < blocks; ++g) {
      const float scale = bf16(sc[g]);
      const float bias = bf16(bi[g]);
      for (int j = 0; j < bpg; ++j, ++b) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + b * 32));
        const __m256i lo = _mm256_and_si256(bytes, m4);
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), m4);
#pragma GCC unroll 8
        for (int t = 0; t < T; ++t) {
            const __m256i s = blockDot(lo, hi, q + std::size_t(t) * std::size_t(w.cols) + std::size_t(b) * kBlock);
            acc[t] = _mm256_fmadd_ps(_mm256_cvtepi32_ps(s), _mm256_set1_ps(d[t * blocks + b] * scale), acc[t]);
            accb[t] += bias * sums[t * blocks + b];
        }
      }
    }
    for (int t = 0; t < T; ++t)
        out[std::size_t(t) * outStride + std::size_t(r)] = hsum(acc[t]) + accb[t];
}

void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    constexpr int kRowBlock = 32;
    const int blocks = w.cols / kBlock;
    for (int rb = rowBegin; rb < rowEnd; rb += kRowBlock) {
        const int re = std::min(rowEnd, rb + kRowBlock);
        int t = 0;
        for (; t + 4 <= tokens; t += 4) {
            const std::size_t off = std::size_t(t) * std::size_t(w.cols);
            for (int r = rb; r < re; ++r)
                tokensTile<4>(w, r, q + off, d + t * blocks, sums + t * blocks, out + std::size_t(t) * outStride, outStride);
        }
        for (; t < tokens; ++t) {
            const std::size_t off = std::size_t(t) * std::size_t(w.cols);
            for (int r = rb; r < re; ++r)
                tokensTile<1>(w, r, q + off, d + t * blocks, sums + t * blocks, out + std::size_t(t) * outStride, outStride);
        }
    }
}

float dot(const float *a, const float *b, int n)
{
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), s0);
        s1 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8), s1);
    }
    for (; i + 8 <= n; i += 8)
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), s0);
    float s = hsum(_mm256_add_ps(s0, s1));
    for (; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

void axpy(float a, const float *x, float *y, int n)
{
    const __m256 va = _mm256_set1_ps(a);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(y + i, _mm256_fmadd_ps(va, _mm256_loadu_ps(x + i), _mm256_loadu_ps(y + i)));
    for (; i < n; ++i)
        y[i] += a * x[i];
}

} // namespace

const Kernels *avx2Kernels()
{
    static const Kernels avx2{"avx2", portableKernels().quantizeRow, q4Rows, q4RowsBatch, dot, axpy};
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported ? &avx2 : nullptr;
}

} // namespace dunmar::nn
