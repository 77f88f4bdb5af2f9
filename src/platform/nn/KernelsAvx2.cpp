// AVX2 + FMA + F16C kernels; this file alone is compiled with those flags and
// only runs when the processor says it has all three.
#include "platform/nn/CheckedRange.h"
#define DUNMAR_Q4_HELPER DUNMAR_RANGE_CHECKED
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

// The packed weights, scales and biases of rows [begin, end).
inline void checkQ4Rows(const Q4View &w, int begin, int end)
{
    if (end <= begin)
        return;
    const std::size_t rows = std::size_t(end - begin);
    checkRange(w.weights + std::size_t(begin) * w.rowBytes(), rows * w.rowBytes());
    checkRange(w.scales + std::size_t(begin) * std::size_t(w.groups()), rows * std::size_t(w.groups()) * sizeof(std::uint16_t));
    checkRange(w.biases + std::size_t(begin) * std::size_t(w.groups()), rows * std::size_t(w.groups()) * sizeof(std::uint16_t));
}

DUNMAR_RANGE_CHECKED inline __m256i lowNibbles(__m256i bytes)
{
    return _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F));
}

DUNMAR_RANGE_CHECKED inline __m256i highNibbles(__m256i bytes)
{
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// The int32 dot of one 64-value block of unpacked weights with int8 activations.
DUNMAR_RANGE_CHECKED inline __m256i blockDot(__m256i lo, __m256i hi, const std::int8_t *x)
{
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x));
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x + 32));
    const __m256i s16 = _mm256_add_epi16(_mm256_maddubs_epi16(lo, e), _mm256_maddubs_epi16(hi, o));
    return _mm256_madd_epi16(s16, _mm256_set1_epi16(1));
}

DUNMAR_RANGE_CHECKED inline __m256i packedBlockDot(const std::uint8_t *w, const std::int8_t *x)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w));
    return blockDot(lowNibbles(bytes), highNibbles(bytes), x);
}

// One row against one activation row, streaming the row with prefetch ahead.
DUNMAR_RANGE_CHECKED float rowDot(const Q4View &w, int r, QuantizedRow x)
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

DUNMAR_RANGE_CHECKED void q4Rows(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    checkQ4Rows(w, rowBegin, rowEnd);
    checkRange(x.q, std::size_t(w.cols));
    checkRange(x.d, std::size_t(w.cols / kBlock) * sizeof(float));
    checkRange(x.sums, std::size_t(w.cols / kBlock) * sizeof(float));
    checkRange(out, std::size_t(std::max(0, rowEnd - rowBegin)) * sizeof(float));
    for (int r = rowBegin; r < rowEnd; ++r)
        out[r - rowBegin] = rowDot(w, r, x);
}

// The int32 dot of one block of int8 weights with int8 activations, both in
// [-127, 127]: the weight's sign moves onto the activation, so that
// vpmaddubsw meets |w| as unsigned; each pair of its products stays within
// 16 bits, and the two halves are widened before they are added.
DUNMAR_RANGE_CHECKED inline __m256i q8BlockDot(const std::int8_t *w, const std::int8_t *x)
{
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i sum = _mm256_setzero_si256();
    for (int half = 0; half < 2; ++half) {
        const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + half * 32));
        const __m256i xv = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x + half * 32));
        const __m256i p = _mm256_maddubs_epi16(_mm256_sign_epi8(wv, wv), _mm256_sign_epi8(xv, wv));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(p, ones));
    }
    return sum;
}

DUNMAR_RANGE_CHECKED float q8RowDot(const std::int8_t *row, const float *steps, int blocks, QuantizedRow x)
{
    __m256 acc = _mm256_setzero_ps();
    for (int b = 0; b < blocks; b += kChunk) {
        const int count = std::min(kChunk, blocks - b);
        const std::int8_t *p = row + std::size_t(b) * kBlock;
        for (int line = 0; line < kChunk * kBlock; line += 64)
            _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead + line), _MM_HINT_T0);
        __m256i s[kChunk];
#pragma GCC unroll 8
        for (int j = 0; j < kChunk; ++j)
            s[j] = j < count ? q8BlockDot(p + j * kBlock, x.q + std::size_t(b + j) * kBlock) : _mm256_setzero_si256();
        const __m256 scale = _mm256_mul_ps(floats8(x.d + b, count), floats8(steps + b, count));
        acc = _mm256_fmadd_ps(_mm256_cvtepi32_ps(totals8(s)), scale, acc);
    }
    return hsum(acc);
}

DUNMAR_RANGE_CHECKED void q8Rows(const Q8View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    if (rowEnd <= rowBegin)
        return;
    const int blocks = w.cols / kBlock;
    const std::size_t rows = std::size_t(rowEnd - rowBegin);
    checkRange(w.weights + std::size_t(rowBegin) * std::size_t(w.cols), rows * std::size_t(w.cols));
    checkRange(w.steps + std::size_t(rowBegin) * std::size_t(blocks), rows * std::size_t(blocks) * sizeof(float));
    checkRange(x.q, std::size_t(w.cols));
    checkRange(x.d, std::size_t(blocks) * sizeof(float));
    checkRange(out, rows * sizeof(float));
    for (int r = rowBegin; r < rowEnd; ++r)
        out[r - rowBegin] = q8RowDot(w.weights + std::size_t(r) * std::size_t(w.cols), w.steps + std::size_t(r) * std::size_t(blocks),
                                     blocks, x);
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
// The lanes of two blocks folded pairwise by unpacking rather than by
// horizontal adds, which on some processors take a single busy unit: per
// 128-bit half, a's and b's lanes k and k + 2 added, interleaved.
DUNMAR_RANGE_CHECKED inline __m256i sumPairs32(__m256i a, __m256i b)
{
    return _mm256_add_epi32(_mm256_unpacklo_epi32(a, b), _mm256_unpackhi_epi32(a, b));
}

// Two such folds to four blocks' totals over each 128-bit half, block k in
// lane k: the same values as two rounds of horizontal adds.
DUNMAR_RANGE_CHECKED inline __m256i sumPairs64(__m256i ab, __m256i cd)
{
    return _mm256_add_epi32(_mm256_unpacklo_epi64(ab, cd), _mm256_unpackhi_epi64(ab, cd));
}

template <int R, int T, bool Full>
DUNMAR_RANGE_CHECKED inline void chunkTotals(const Unpacked *unpacked, const std::int8_t *x, int count, __m256i out[R][T])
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
                const __m256i h = sumPairs32(m[0][i][t], m[1][i][t]);
                if (jj % 2 == 0) {
                    pair[i][t] = h;
                } else if (jj == 1) {
                    half[i][t] = sumPairs64(pair[i][t], h);
                } else {
                    const __m256i four = sumPairs64(pair[i][t], h);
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
DUNMAR_RANGE_CHECKED inline void chunkTokens(const Unpacked *unpacked, const ChunkScales *g, const TileActs &a, int b, int count, int t,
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
DUNMAR_RANGE_CHECKED inline void chunkAllTokens(const Unpacked *unpacked, const ChunkScales *g, const TileActs &a, int b, int count,
                           __m256 (*acc)[kTokens], __m256 (*accb)[kTokens])
{
    int t = 0;
    for (; t + 2 <= a.tokens; t += 2)
        chunkTokens<R, 2, Full>(unpacked, g, a, b, count, t, acc, accb);
    if (t < a.tokens)
        chunkTokens<R, 1, Full>(unpacked, g, a, b, count, t, acc, accb);
}

template <int R>
DUNMAR_RANGE_CHECKED void tile(const Q4View &w, int r0, const TileActs &a, float *out, std::size_t outStride)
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

DUNMAR_RANGE_CHECKED void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    const int blocks = w.cols / kBlock;
    checkQ4Rows(w, rowBegin, rowEnd);
    checkRange(q, std::size_t(std::max(0, tokens)) * std::size_t(w.cols));
    checkRange(d, std::size_t(std::max(0, tokens)) * std::size_t(blocks) * sizeof(float));
    checkRange(sums, std::size_t(std::max(0, tokens)) * std::size_t(blocks) * sizeof(float));
    if (tokens > 0 && rowEnd > rowBegin)
        checkRows(out + rowBegin, outStride, tokens, rowEnd - rowBegin);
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

// The portable quantisation in vector form, to the same bits: the largest
// magnitude, the step amax / 127 and its reciprocal as scalars, products
// rounded to nearest even; even positions to the first half, odd to the second.
DUNMAR_RANGE_CHECKED void quantizeRow(const float *x, int cols, std::int8_t *q, float *d, float *sums)
{
    checkRange(x, std::size_t(cols) * sizeof(float));
    checkRange(q, std::size_t(cols));
    checkRange(d, std::size_t(cols / kBlock) * sizeof(float));
    checkRange(sums, std::size_t(cols / kBlock) * sizeof(float));
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    // Even elements of two vectors of eight to lanes 0-3 and 4-7 of one, odd likewise.
    const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    for (int b = 0; b < cols / kBlock; ++b) {
        const float *v = x + b * kBlock;
        __m256 m = _mm256_setzero_ps();
        for (int i = 0; i < kBlock; i += 8)
            m = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(v + i), absMask), m); // a NaN keeps m, as in the portable form
        __m128 h = _mm_max_ps(_mm256_castps256_ps128(m), _mm256_extractf128_ps(m, 1));
        h = _mm_max_ps(h, _mm_movehl_ps(h, h));
        h = _mm_max_ss(h, _mm_movehdup_ps(h));
        const float amax = _mm_cvtss_f32(h);
        const float step = amax / 127.f;
        const float inv = step > 0 ? 1.f / step : 0.f;
        const __m256 vinv = _mm256_set1_ps(inv);
        __m256i ints[kBlock / 8];
        for (int k = 0; k < kBlock / 8; ++k)
            ints[k] = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_loadu_ps(v + 8 * k), vinv));
        // Pairs of vectors (16 values) give 8 even and 8 odd values each.
        __m256i even[4], odd[4];
        for (int k = 0; k < 4; ++k) {
            const __m256i a = _mm256_permutevar8x32_epi32(ints[2 * k], evens);
            const __m256i c = _mm256_permutevar8x32_epi32(ints[2 * k + 1], evens);
            even[k] = _mm256_permute2x128_si256(a, c, 0x20);
            odd[k] = _mm256_permute2x128_si256(a, c, 0x31);
        }
        // int32 to int8 (the values lie within ±127), keeping their order.
        auto pack = [](const __m256i *v4) {
            const __m256i w01 = _mm256_permute4x64_epi64(_mm256_packs_epi32(v4[0], v4[1]), 0xd8);
            const __m256i w23 = _mm256_permute4x64_epi64(_mm256_packs_epi32(v4[2], v4[3]), 0xd8);
            return _mm256_permute4x64_epi64(_mm256_packs_epi16(w01, w23), 0xd8);
        };
        const __m256i e8 = pack(even), o8 = pack(odd);
        std::int8_t *out = q + b * kBlock;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), e8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 32), o8);
        __m256i total = _mm256_setzero_si256();
        for (int k = 0; k < kBlock / 8; ++k)
            total = _mm256_add_epi32(total, ints[k]);
        __m128i t = _mm_add_epi32(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
        t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0x4e));
        t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0xb1));
        d[b] = step;
        sums[b] = step * float(_mm_cvtsi128_si32(t));
    }
}

DUNMAR_RANGE_CHECKED float dot(const float *a, const float *b, int n)
{
    checkRange(a, std::size_t(n) * sizeof(float));
    checkRange(b, std::size_t(n) * sizeof(float));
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

// Tiles of four rows by three tokens, twelve accumulators in registers (two
// FMAs a cycle of four cycles each need eight in flight), every token meeting
// four rows before the next four are read; a row or token past
// the end repeats the last one and is not written. Tokens go in runs that fit
// the second-level cache with a tile's rows, so that each run's activations
// are read from further out once for all of the call's rows, not once per tile.
constexpr int kDenseRunBytes = 192 * 1024;
constexpr int kDenseRows = 4, kDenseTokens = 3;

DUNMAR_RANGE_CHECKED void denseRows(const float *w, int cols, int rowBegin, int rowEnd, int tokens, const float *x,
                                    float *out, std::size_t outStride)
{
    const std::size_t C = std::size_t(cols);
    if (rowEnd <= rowBegin || tokens <= 0)
        return;
    checkRange(w + std::size_t(rowBegin) * C, std::size_t(rowEnd - rowBegin) * C * sizeof(float));
    checkRange(x, std::size_t(tokens) * C * sizeof(float));
    const int body = cols / 8 * 8;
    constexpr int RR = kDenseRows, TT = kDenseTokens;
    const int run = std::max(TT, kDenseRunBytes / int(C * sizeof(float)) / TT * TT);
    for (int tr = 0; tr < tokens; tr += run)
    for (int r0 = rowBegin; r0 < rowEnd; r0 += RR) {
        const float *ws[RR];
        for (int i = 0; i < RR; ++i)
            ws[i] = w + std::size_t(std::min(rowEnd - 1, r0 + i)) * C;
        for (int t0 = tr; t0 < std::min(tokens, tr + run); t0 += TT) {
            const float *xs[TT];
            for (int k = 0; k < TT; ++k)
                xs[k] = x + std::size_t(std::min(tokens - 1, t0 + k)) * C;
            __m256 acc[RR][TT];
            for (auto &row : acc)
                for (auto &v : row)
                    v = _mm256_setzero_ps();
            for (int j = 0; j < body; j += 8) {
                __m256 xv[TT];
                for (int k = 0; k < TT; ++k)
                    xv[k] = _mm256_loadu_ps(xs[k] + j);
                for (int i = 0; i < RR; ++i) {
                    const __m256 v = _mm256_loadu_ps(ws[i] + j);
                    for (int k = 0; k < TT; ++k)
                        acc[i][k] = _mm256_fmadd_ps(v, xv[k], acc[i][k]);
                }
            }
            for (int i = 0; i < RR && r0 + i < rowEnd; ++i)
                for (int k = 0; k < TT && t0 + k < tokens; ++k) {
                    float s = hsum(acc[i][k]);
                    for (int j = body; j < cols; ++j)
                        s += ws[i][j] * xs[k][j];
                    out[std::size_t(t0 + k) * outStride + std::size_t(r0 + i)] = s;
                }
        }
    }
}

DUNMAR_RANGE_CHECKED void axpy(float a, const float *x, float *y, int n)
{
    checkRange(x, std::size_t(n) * sizeof(float));
    checkRange(y, std::size_t(n) * sizeof(float));
    const __m256 va = _mm256_set1_ps(a);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(y + i, _mm256_fmadd_ps(va, _mm256_loadu_ps(x + i), _mm256_loadu_ps(y + i)));
    for (; i < n; ++i)
        y[i] += a * x[i];
}

DUNMAR_RANGE_CHECKED void toHalf(const float *x, std::uint16_t *out, int n)
{
    checkRange(x, std::size_t(n) * sizeof(float));
    checkRange(out, std::size_t(n) * sizeof(std::uint16_t));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm256_cvtps_ph(_mm256_loadu_ps(x + i), _MM_FROUND_TO_NEAREST_INT));
    for (; i < n; ++i)
        out[i] = std::uint16_t(_mm_extract_epi16(_mm_cvtps_ph(_mm_set_ss(x[i]), _MM_FROUND_TO_NEAREST_INT), 0));
}

DUNMAR_RANGE_CHECKED inline __m256 halves8(const std::uint16_t *p)
{
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

DUNMAR_RANGE_CHECKED float dotHalf(const float *a, const std::uint16_t *b, int n)
{
    checkRange(a, std::size_t(n) * sizeof(float));
    checkRange(b, std::size_t(n) * sizeof(std::uint16_t));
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

DUNMAR_RANGE_CHECKED void axpyHalf(float a, const std::uint16_t *x, float *y, int n)
{
    checkRange(x, std::size_t(n) * sizeof(std::uint16_t));
    checkRange(y, std::size_t(n) * sizeof(float));
    const __m256 va = _mm256_set1_ps(a);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(y + i, _mm256_fmadd_ps(va, halves8(x + i), _mm256_loadu_ps(y + i)));
    for (; i < n; ++i)
        y[i] += a * f16ToFloat(x[i]);
}

// Eight keys at a time: each stretch of the query serves all eight, and the
// eight sums are reduced together.
DUNMAR_RANGE_CHECKED void dotsHalf(const float *q, const std::uint16_t *rows, std::size_t stride, int count, int n, float *out)
{
    checkRange(q, std::size_t(n) * sizeof(float));
    checkRows(rows, stride, count, n);
    checkRange(out, std::size_t(count) * sizeof(float));
    const int whole = n / 8 * 8;
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const std::uint16_t *r = rows + std::size_t(j) * stride;
        __m256 acc[8];
        for (auto &a : acc)
            a = _mm256_setzero_ps();
        for (int i = 0; i < whole; i += 8) {
            const __m256 qv = _mm256_loadu_ps(q + i);
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                acc[k] = _mm256_fmadd_ps(qv, halves8(r + std::size_t(k) * stride + std::size_t(i)), acc[k]);
        }
        const __m256 a = _mm256_hadd_ps(_mm256_hadd_ps(acc[0], acc[1]), _mm256_hadd_ps(acc[2], acc[3]));
        const __m256 b = _mm256_hadd_ps(_mm256_hadd_ps(acc[4], acc[5]), _mm256_hadd_ps(acc[6], acc[7]));
        _mm256_storeu_ps(out + j, _mm256_add_ps(_mm256_permute2f128_ps(a, b, 0x20), _mm256_permute2f128_ps(a, b, 0x31)));
        for (int k = 0; k < 8; ++k)
            for (int i = whole; i < n; ++i)
                out[j + k] += q[i] * f16ToFloat(r[std::size_t(k) * stride + std::size_t(i)]);
    }
    for (; j < count; ++j)
        out[j] = dotHalf(q, rows + std::size_t(j) * stride, n);
}

// The output held in registers 64 values at a time while every row is added.
DUNMAR_RANGE_CHECKED void mixHalf(const float *w, const std::uint16_t *rows, std::size_t stride, int count, int n, float *out)
{
    checkRange(w, std::size_t(count) * sizeof(float));
    checkRows(rows, stride, count, n);
    checkRange(out, std::size_t(n) * sizeof(float));
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256 acc[8];
        for (int k = 0; k < 8; ++k)
            acc[k] = _mm256_loadu_ps(out + i + 8 * k);
        for (int j = 0; j < count; ++j) {
            const __m256 wv = _mm256_set1_ps(w[j]);
            const std::uint16_t *r = rows + std::size_t(j) * stride + std::size_t(i);
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                acc[k] = _mm256_fmadd_ps(wv, halves8(r + 8 * k), acc[k]);
        }
        for (int k = 0; k < 8; ++k)
            _mm256_storeu_ps(out + i + 8 * k, acc[k]);
    }
    for (; i + 8 <= n; i += 8) {
        __m256 acc = _mm256_loadu_ps(out + i);
        for (int j = 0; j < count; ++j)
            acc = _mm256_fmadd_ps(_mm256_set1_ps(w[j]), halves8(rows + std::size_t(j) * stride + std::size_t(i)), acc);
        _mm256_storeu_ps(out + i, acc);
    }
    for (; i < n; ++i) {
        float s = out[i];
        for (int j = 0; j < count; ++j)
            s += w[j] * f16ToFloat(rows[std::size_t(j) * stride + std::size_t(i)]);
        out[i] = s;
    }
}

// e^x for x in [-87.3, 88.3] (outside: 0 below, clamped above): x = n ln 2 + r
// with |r| <= ln 2 / 2, e^r by its Taylor series to r^6 (error under 2e-7 of
// the result), times 2^n put into the exponent bits.
DUNMAR_RANGE_CHECKED inline __m256 exp8(__m256 x)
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

DUNMAR_RANGE_CHECKED float expShifted(float *x, int n, float shift)
{
    checkRange(x, std::size_t(n) * sizeof(float));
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

DUNMAR_RANGE_CHECKED void siluMul(float *g, const float *u, int n)
{
    checkRange(g, std::size_t(n) * sizeof(float));
    checkRange(u, std::size_t(n) * sizeof(float));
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
    static const Kernels avx2{"avx2", quantizeRow, q4Rows, q4RowsBatch, q8Rows, dot, denseRows, axpy, toHalf, dotHalf, axpyHalf, expShifted, siluMul,
                                dotsHalf, mixHalf};
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                                  && processorHasF16c();
    return supported ? &avx2 : nullptr;
}

} // namespace dunmar::nn
