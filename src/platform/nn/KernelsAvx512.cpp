// AVX-512 VNNI kernels: the 4-bit products with vpdpbusd, 64 values of a block
// in one instruction. This file alone is compiled with the AVX-512 flags and
// only runs when the processor says it has F, BW, VL and VNNI; everything else
// of the set is the AVX2 one. Built with DUNMAR_NN_EMULATE_AVX512 for AVX2
// alone, the same steps run on SIMDe's forms of the intrinsics, as another set
// that only the tests use.
#include "platform/nn/Q4Chunks.h"

#include "platform/nn/Avx512.h"

#include <algorithm>

namespace dunmar::nn {

namespace {

constexpr int kPrefetchAhead = 4096;

// One packed block (32 bytes) as 64 unsigned values: the low nibbles in the
// lower half, the high nibbles in the upper, matching the activations' even
// and odd halves.
inline __m512i unpack(const std::uint8_t *p)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i m4 = _mm256_set1_epi8(0x0F);
    const __m256i lo = _mm256_and_si256(bytes, m4);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), m4);
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

// The block's dot in eight int32 lanes (their total is the block's total).
inline __m256i blockDot(__m512i w, const std::int8_t *x)
{
    const __m512i s = _mm512_dpbusd_epi32(_mm512_setzero_si512(), w, _mm512_loadu_si512(x));
    return _mm256_add_epi32(_mm512_castsi512_si256(s), _mm512_extracti64x4_epi64(s, 1));
}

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
            s[j] = blockDot(unpack(p + j * 32), x.q + std::size_t(b + j) * kBlock);
        chunkStep(totals8(s), chunkScales(row, b, kChunk, bpg), x.d + b, x.sums + b, kChunk, acc, accb);
    }
    if (b < blocks) {
        const int count = blocks - b;
        __m256i s[kChunk];
        for (int j = 0; j < kChunk; ++j)
            s[j] = j < count ? blockDot(unpack(row.weights + std::size_t(b + j) * 32), x.q + std::size_t(b + j) * kBlock)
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

constexpr int kTokens = 16;
constexpr int kRowBlock = 32;

// Two rows × up to kTokens tokens, each chunk unpacked once for the whole tile.
template <int R>
void tile(const Q4View &w, int r0, int t0, int tokens, const std::int8_t *q, const float *d, const float *sums,
          float *out, std::size_t outStride)
{
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    RowGroups rows[R];
    for (int i = 0; i < R; ++i)
        rows[i] = rowGroups(w, r0 + i);
    __m256 acc[R][kTokens], accb[R][kTokens];
    for (int i = 0; i < R; ++i)
        for (int t = 0; t < tokens; ++t)
            acc[i][t] = accb[i][t] = _mm256_setzero_ps();
    alignas(64) std::uint8_t unpacked[R][kChunk][64];
    for (int b = 0; b < blocks; b += kChunk) {
        const int count = std::min(kChunk, blocks - b);
        ChunkScales g[R];
        for (int i = 0; i < R; ++i) {
            g[i] = chunkScales(rows[i], b, count, bpg);
            for (int j = 0; j < count; ++j)
                _mm512_store_si512(unpacked[i][j], unpack(rows[i].weights + std::size_t(b + j) * 32));
        }
        for (int t = 0; t < tokens; ++t) {
            const std::size_t tok = std::size_t(t0 + t);
            const std::int8_t *x = q + tok * std::size_t(w.cols) + std::size_t(b) * kBlock;
            const float *dt = d + tok * std::size_t(blocks) + std::size_t(b);
            const float *st = sums + tok * std::size_t(blocks) + std::size_t(b);
#pragma GCC unroll 2
            for (int i = 0; i < R; ++i) {
                __m256i s[kChunk];
#pragma GCC unroll 8
                for (int j = 0; j < kChunk; ++j)
                    s[j] = j < count ? blockDot(_mm512_load_si512(unpacked[i][j]), x + j * kBlock) : _mm256_setzero_si256();
                chunkStep(totals8(s), g[i], dt, st, count, acc[i][t], accb[i][t]);
            }
        }
    }
    for (int i = 0; i < R; ++i)
        for (int t = 0; t < tokens; ++t)
            out[std::size_t(t0 + t) * outStride + std::size_t(r0 + i)] = finish(acc[i][t], accb[i][t]);
}

void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    for (int rb = rowBegin; rb < rowEnd; rb += kRowBlock) {
        const int re = std::min(rowEnd, rb + kRowBlock);
        for (int t0 = 0; t0 < tokens; t0 += kTokens) {
            const int tt = std::min(kTokens, tokens - t0);
            int r = rb;
            for (; r + 2 <= re; r += 2)
                tile<2>(w, r, t0, tt, q, d, sums, out, outStride);
            for (; r < re; ++r)
                tile<1>(w, r, t0, tt, q, d, sums, out, outStride);
        }
    }
}

Kernels withProducts(const char *name)
{
    Kernels k = *avx2Kernels();
    k.name = name;
    k.q4Rows = q4Rows;
    k.q4RowsBatch = q4RowsBatch;
    return k;
}

} // namespace

#ifdef DUNMAR_NN_EMULATE_AVX512
// Declared in the tests: the runtime never picks this set.
const Kernels *emulatedAvx512Kernels()
{
    if (!avx2Kernels())
        return nullptr;
    static const Kernels set = withProducts("avx512vnni-emulated");
    return &set;
}
#else
// Built without AVX-512, as it asks the processor before anything of the
// set runs: the file's flags would let the compiler use those units here too.
__attribute__((target("no-avx512f"))) const Kernels *avx512Kernels()
{
    static const bool supported = avx2Kernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                                  && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni");
    if (!supported)
        return nullptr;
    static const Kernels set = withProducts("avx512vnni");
    return &set;
}
#endif

} // namespace dunmar::nn
