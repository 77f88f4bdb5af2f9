// AVX2 + FMA + F16C kernels; this file alone is compiled with those flags and
// only runs when the processor says it has all three.
#include "platform/nn/Q4Chunks.h"

#include "platform/nn/SafeTensors.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace dunmar::nn {

namespace {

// Bytes ahead of the current block that a row's stream asks for.
constexpr int kPrefetchAhead = 4096;

inline __m256i lowNibbles(__m256i bytes)
{
    return _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F));
}

inline __m256i highNibbles(__m256i bytes)
{
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// The int32 dot of one 64-value block of unpacked weights with int8 activations.
inline __m256i blockDot(__m256i lo, __m256i hi, const std::int8_t *x)
{
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x));
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x + 32));
    const __m256i s16 = _mm256_add_epi16(_mm256_maddubs_epi16(lo, e), _mm256_maddubs_epi16(hi, o));
    return _mm256_madd_epi16(s16, _mm256_set1_epi16(1));
}

inline __m256i packedBlockDot(const std::uint8_t *w, const std::int8_t *x)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w));
    return blockDot(lowNibbles(bytes), highNibbles(bytes), x);
}

// One row against one activation row, streaming the row with prefetch ahead.
float rowDot(const Q4View &w, int r, QuantizedRow x)
{
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    const RowGroups row = rowGroups(w, r);
    __m256 acc = _mm256_setzero_ps(), accb = _mm256_setzero_ps();
    int b = 0;
    for (; b + kChunk <= blocks; b += kChunk) {
        const std::uint8_t *p = row.weights + std::size_t(b) * 32;
        for (int line = 0; line < kChunk * 32; line += 64)
            _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead + line), _MM_HINT_T0);
        __m256i s[kChunk];
#pragma GCC unroll 8
        for (int j = 0; j < kChunk; ++j)
            s[j] = packedBlockDot(p + j * 32, x.q + std::size_t(b + j) * kBlock);
        chunkStep(totals8(s), chunkScales(row, b, kChunk, bpg), x.d + b, x.sums + b, kChunk, acc, accb);
    }
    if (b < blocks) {
        const int count = blocks - b;
        __m256i s[kChunk];
        for (int j = 0; j < kChunk; ++j)
            s[j] = j < count ? packedBlockDot(row.weights + std::size_t(b + j) * 32, x.q + std::size_t(b + j) * kBlock)
                             : _mm256_setzero_si256();
        chunkStep(totals8(s), chunkScales(row, b, count, bpg), x.d + b, x.sums + b, count, acc, accb);
    }
    return finish(acc, accb);
}

void q4Rows(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    for (int r = rowBegin; r < rowEnd; ++r)
        out[r - rowBegin] = rowDot(w, r, x);
}

// Prompts go in tiles of up to four rows × kTokens tokens. The tile's
// activations are first laid out chunk by chunk (each chunk's kTokens × 512
// bytes side by side), so that the tokens of one chunk never compete for the
// same cache sets as rows of a power-of-two width would; that copy serves
// every row of the call. Each chunk of a row is unpacked once into a small
// buffer and serves every token of the tile, and the products go rows × two
// tokens at a time, so each load of weights or activations serves several.
constexpr int kTokens = 16;
constexpr int kTileRows = 4;
constexpr int kChunkBytes = kChunk * kBlock;

using Unpacked = std::uint8_t[kChunk][2][32];

// The int32 totals of a chunk (block j in lane j) for R rows × T tokens, the
// blocks reduced as they come. Blocks from `count` on are zero; with Full,
// count is the whole chunk.
template <int R, int T, bool Full>
inline void chunkTotals(const Unpacked *unpacked, const std::int8_t *x, int count, __m256i out[R][T])
{
    __m256i half[R][T], pair[R][T];
#pragma GCC unroll 4
    for (int jj = 0; jj < kChunk / 2; ++jj) {
        __m256i m[2][R][T];
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            const int j = 2 * jj + k;
            if (!Full && j >= count) {
                for (int i = 0; i < R; ++i)
                    for (int t = 0; t < T; ++t)
                        m[k][i][t] = _mm256_setzero_si256();
                continue;
            }
            __m256i lo[R], hi[R];
            for (int i = 0; i < R; ++i) {
                lo[i] = _mm256_load_si256(reinterpret_cast<const __m256i *>(unpacked[i][j][0]));
                hi[i] = _mm256_load_si256(reinterpret_cast<const __m256i *>(unpacked[i][j][1]));
            }
            for (int t = 0; t < T; ++t)
                for (int i = 0; i < R; ++i)
                    m[k][i][t] = blockDot(lo[i], hi[i], x + t * kChunkBytes + j * kBlock);
        }
        for (int i = 0; i < R; ++i)
            for (int t = 0; t < T; ++t) {
                const __m256i h = _mm256_hadd_epi32(m[0][i][t], m[1][i][t]);
                if (jj % 2 == 0) {
                    pair[i][t] = h;
                } else if (jj == 1) {
                    half[i][t] = _mm256_hadd_epi32(pair[i][t], h);
                } else {
                    const __m256i four = _mm256_hadd_epi32(pair[i][t], h);
                    out[i][t] = _mm256_add_epi32(_mm256_permute2x128_si256(half[i][t], four, 0x20),
                                                 _mm256_permute2x128_si256(half[i][t], four, 0x31));
                }
            }
    }
}

struct TileActs
{
    const std::int8_t *chunks; // chunk c of token t at (c × tokens + t) × kChunkBytes
    const float *d, *sums;     // of the tile's first token, `blocks` apart
    int tokens, blocks;
};

// Tokens t .. t + T of one chunk b for R rows.
template <int R, int T, bool Full>
inline void chunkTokens(const Unpacked *unpacked, const ChunkScales *g, const TileActs &a, int b, int count, int t,
                        __m256 (*acc)[kTokens], __m256 (*accb)[kTokens])
{
    __m256i totals[R][T];
    chunkTotals<R, T, Full>(unpacked, a.chunks + (std::size_t(b / kChunk) * std::size_t(a.tokens) + std::size_t(t)) * kChunkBytes,
                            count, totals);
    for (int k = 0; k < T; ++k) {
        const std::size_t at = std::size_t(t + k) * std::size_t(a.blocks) + std::size_t(b);
        for (int i = 0; i < R; ++i)
            chunkStep(totals[i][k], g[i], a.d + at, a.sums + at, Full ? kChunk : count, acc[i][t + k], accb[i][t + k]);
    }
}

template <int R, bool Full>
inline void chunkAllTokens(const Unpacked *unpacked, const ChunkScales *g, const TileActs &a, int b, int count,
                           __m256 (*acc)[kTokens], __m256 (*accb)[kTokens])
{
    int t = 0;
    for (; t + 2 <= a.tokens; t += 2)
        chunkTokens<R, 2, Full>(unpacked, g, a, b, count, t, acc, accb);
    if (t < a.tokens)
        chunkTokens<R, 1, Full>(unpacked, g, a, b, count, t, acc, accb);
}

template <int R>
void tile(const Q4View &w, int r0, const TileActs &a, float *out, std::size_t outStride)
{
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    RowGroups rows[R];
    for (int i = 0; i < R; ++i)
        rows[i] = rowGroups(w, r0 + i);
    __m256 acc[R][kTokens], accb[R][kTokens];
    for (int i = 0; i < R; ++i)
        for (int t = 0; t < a.tokens; ++t)
            acc[i][t] = accb[i][t] = _mm256_setzero_ps();
    alignas(32) Unpacked unpacked[R];
    for (int b = 0; b < blocks; b += kChunk) {
        const int count = std::min(kChunk, blocks - b);
        ChunkScales g[R];
        for (int i = 0; i < R; ++i) {
            g[i] = chunkScales(rows[i], b, count, bpg);
            for (int j = 0; j < count; ++j) {
                const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[i].weights + std::size_t(b + j) * 32));
                _mm256_store_si256(reinterpret_cast<__m256i *>(unpacked[i][j][0]), lowNibbles(bytes));
                _mm256_store_si256(reinterpret_cast<__m256i *>(unpacked[i][j][1]), highNibbles(bytes));
            }
        }
        if (count == kChunk)
            chunkAllTokens<R, true>(unpacked, g, a, b, count, acc, accb);
        else
            chunkAllTokens<R, false>(unpacked, g, a, b, count, acc, accb);
    }
    for (int i = 0; i < R; ++i)
        for (int t = 0; t < a.tokens; ++t)
            out[std::size_t(t) * outStride + std::size_t(r0 + i)] = finish(acc[i][t], accb[i][t]);
}

void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    const int blocks = w.cols / kBlock;
    const int chunks = (blocks + kChunk - 1) / kChunk;
    // Grown once per thread to the widest tile, then reused.
    thread_local std::vector<std::int8_t> laid;
    const std::size_t need = std::size_t(chunks) * kTokens * kChunkBytes;
    if (laid.size() < need)
        laid.resize(need);
    for (int t0 = 0; t0 < tokens; t0 += kTokens) {
        const int tt = std::min(kTokens, tokens - t0);
        for (int c = 0; c < chunks; ++c) {
            const std::size_t bytes = std::size_t(std::min(kChunk, blocks - c * kChunk)) * kBlock;
            for (int t = 0; t < tt; ++t)
                std::memcpy(laid.data() + (std::size_t(c) * std::size_t(tt) + std::size_t(t)) * kChunkBytes,
                            q + std::size_t(t0 + t) * std::size_t(w.cols) + std::size_t(c) * kChunkBytes, bytes);
        }
        const TileActs a{laid.data(), d + std::size_t(t0) * std::size_t(blocks), sums + std::size_t(t0) * std::size_t(blocks), tt, blocks};
        float *o = out + std::size_t(t0) * outStride;
        int r = rowBegin;
        for (; r + kTileRows <= rowEnd; r += kTileRows)
            tile<kTileRows>(w, r, a, o, outStride);
        for (; r + 2 <= rowEnd; r += 2)
            tile<2>(w, r, a, o, outStride);
        for (; r < rowEnd; ++r)
            tile<1>(w, r, a, o, outStride);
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

void toHalf(const float *x, std::uint16_t *out, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm256_cvtps_ph(_mm256_loadu_ps(x + i), _MM_FROUND_TO_NEAREST_INT));
    for (; i < n; ++i)
        out[i] = std::uint16_t(_mm_extract_epi16(_mm_cvtps_ph(_mm_set_ss(x[i]), _MM_FROUND_TO_NEAREST_INT), 0));
}

inline __m256 halves8(const std::uint16_t *p)
{
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

float dotHalf(const float *a, const std::uint16_t *b, int n)
{
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), halves8(b + i), s0);
        s1 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 8), halves8(b + i + 8), s1);
    }
    for (; i + 8 <= n; i += 8)
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), halves8(b + i), s0);
    float s = hsum(_mm256_add_ps(s0, s1));
    for (; i < n; ++i)
        s += a[i] * f16ToFloat(b[i]);
    return s;
}

void axpyHalf(float a, const std::uint16_t *x, float *y, int n)
{
    const __m256 va = _mm256_set1_ps(a);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(y + i, _mm256_fmadd_ps(va, halves8(x + i), _mm256_loadu_ps(y + i)));
    for (; i < n; ++i)
        y[i] += a * f16ToFloat(x[i]);
}

// e^x for x in [-87.3, 88.3] (outside: 0 below, clamped above): x = n ln 2 + r
// with |r| <= ln 2 / 2, e^r by its Taylor series to r^6 (error under 2e-7 of
// the result), times 2^n put into the exponent bits.
inline __m256 exp8(__m256 x)
{
    const __m256 below = _mm256_cmp_ps(x, _mm256_set1_ps(-87.3f), _CMP_LT_OQ);
    x = _mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-87.3f)), _mm256_set1_ps(88.3f));
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504089f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // ln 2 in two parts, so that n · ln2hi is exact.
    __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375f), x);
    r = _mm256_fnmadd_ps(n, _mm256_set1_ps(-2.12194440e-4f), r);
    __m256 p = _mm256_set1_ps(1.f / 720);
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.f / 120));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.f / 24));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.f / 6));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(0.5f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.f));
    const __m256i bits = _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
    return _mm256_andnot_ps(below, _mm256_mul_ps(p, _mm256_castsi256_ps(bits)));
}

float expShifted(float *x, int n, float shift)
{
    const __m256 s = _mm256_set1_ps(shift);
    __m256 sum = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 e = exp8(_mm256_sub_ps(_mm256_loadu_ps(x + i), s));
        _mm256_storeu_ps(x + i, e);
        sum = _mm256_add_ps(sum, e);
    }
    float rest = 0;
    if (i < n) {
        alignas(32) float tail[8] = {};
        std::copy(x + i, x + n, tail);
        _mm256_store_ps(tail, exp8(_mm256_sub_ps(_mm256_load_ps(tail), s)));
        for (int j = 0; j < n - i; ++j)
            rest += (x[i + j] = tail[j]);
    }
    return hsum(sum) + rest;
}

void siluMul(float *g, const float *u, int n)
{
    const __m256 one = _mm256_set1_ps(1.f);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(g + i);
        const __m256 e = exp8(_mm256_sub_ps(_mm256_setzero_ps(), v));
        _mm256_storeu_ps(g + i, _mm256_mul_ps(_mm256_div_ps(v, _mm256_add_ps(one, e)), _mm256_loadu_ps(u + i)));
    }
    for (; i < n; ++i) {
        alignas(32) float v[8] = {};
        v[0] = -g[i];
        _mm256_store_ps(v, exp8(_mm256_load_ps(v)));
        g[i] = g[i] / (1.f + v[0]) * u[i];
    }
}

} // namespace

const Kernels *avx2Kernels()
{
    static const Kernels avx2{"avx2", portableKernels().quantizeRow, q4Rows, q4RowsBatch, dot, axpy, toHalf, dotHalf, axpyHalf, expShifted, siluMul};
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                                  && processorHasF16c();
    return supported ? &avx2 : nullptr;
}

} // namespace dunmar::nn
