#pragma once

// The float side of the 4-bit × int8 products, shared by the x86 kernel sets.
// Included only by files built for AVX2 or later, each with its own target
// flags: everything here has internal linkage, so the copies never mix.
//
// A row meets an activation row in chunks of eight blocks. The int32 total of
// each block (exact, however a set adds it up) goes into one lane, and one
// vector step applies the eight activation steps and weight scales; the bias
// term is a dot product of the biases with the activation sums. One row or many
// tokens at once, every (row, token) pair takes the same steps in the same
// order, so the single-row and the batched products agree to the bit.
//
// A file whose kernels check their ranges whole (CheckedRange.h) defines
// DUNMAR_Q4_HELPER as DUNMAR_RANGE_CHECKED before including this, so that
// these helpers inline into them; elsewhere they are checked as usual.
#include "platform/nn/Kernels.h"

#include <immintrin.h>

#include <algorithm>

#ifndef DUNMAR_Q4_HELPER
#define DUNMAR_Q4_HELPER
#endif

namespace dunmar::nn {
namespace {

constexpr int kChunk = 8; // blocks per chunk

DUNMAR_Q4_HELPER inline float hsum(__m256 v)
{
    __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_movehdup_ps(s));
    return _mm_cvtss_f32(s);
}

// The totals of eight blocks' 8-lane int32 sums, block j in lane j.
DUNMAR_Q4_HELPER inline __m256i totals8(const __m256i s[kChunk])
{
    const __m256i h01 = _mm256_hadd_epi32(s[0], s[1]);
    const __m256i h23 = _mm256_hadd_epi32(s[2], s[3]);
    const __m256i h45 = _mm256_hadd_epi32(s[4], s[5]);
    const __m256i h67 = _mm256_hadd_epi32(s[6], s[7]);
    // Low lanes: blocks 0-3 (or 4-7) over their first four values, high lanes over the last four.
    const __m256i a = _mm256_hadd_epi32(h01, h23);
    const __m256i b = _mm256_hadd_epi32(h45, h67);
    return _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
}

// Eight bf16 values as floats.
DUNMAR_Q4_HELPER inline __m256 bf16x8(const std::uint16_t *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_cvtepu16_epi32(v), 16));
}

// The first count of eight bf16 values from p into the lanes of a vector,
// zero past count, without reading past them. A short chunk ends most rows of
// a few blocks (nine in a row of 576), so this stays in registers: a copy
// through the stack would stall the vector load that follows it.
DUNMAR_Q4_HELPER inline __m256 bf16Lanes(const std::uint16_t *p, int count)
{
    __m128i v = _mm_setzero_si128();
    switch (count) {
    case 7: v = _mm_insert_epi16(v, p[6], 6); [[fallthrough]];
    case 6: v = _mm_insert_epi16(v, p[5], 5); [[fallthrough]];
    case 5: v = _mm_insert_epi16(v, p[4], 4); [[fallthrough]];
    case 4: v = _mm_insert_epi16(v, p[3], 3); [[fallthrough]];
    case 3: v = _mm_insert_epi16(v, p[2], 2); [[fallthrough]];
    case 2: v = _mm_insert_epi16(v, p[1], 1); [[fallthrough]];
    case 1: v = _mm_insert_epi16(v, p[0], 0); break;
    default: break;
    }
    return _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_cvtepu16_epi32(v), 16));
}

// The group values (scales or biases) of blocks b .. b + count, zero past count.
DUNMAR_Q4_HELPER inline __m256 groupValues(const std::uint16_t *groups, int b, int count, int blocksPerGroup)
{
    if (blocksPerGroup == 1)
        return count == kChunk ? bf16x8(groups + b) : bf16Lanes(groups + b, count);
    alignas(16) std::uint16_t v[kChunk] = {};
    for (int j = 0; j < count; ++j)
        v[j] = groups[(b + j) / blocksPerGroup];
    return bf16x8(v);
}

// Eight floats from p, zero past count (the lanes past it are not read).
DUNMAR_Q4_HELPER inline __m256 floats8(const float *p, int count)
{
    if (count == kChunk)
        return _mm256_loadu_ps(p);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_maskload_ps(p, _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes));
}

struct RowGroups
{
    const std::uint8_t *weights;
    const std::uint16_t *scales, *biases;
};

DUNMAR_Q4_HELPER inline RowGroups rowGroups(const Q4View &w, int r)
{
    const std::size_t groups = std::size_t(w.groups());
    return {w.weights + std::size_t(r) * w.rowBytes(), w.scales + std::size_t(r) * groups, w.biases + std::size_t(r) * groups};
}

struct ChunkScales
{
    __m256 scales, biases;
};

DUNMAR_Q4_HELPER inline ChunkScales chunkScales(const RowGroups &row, int b, int count, int blocksPerGroup)
{
    return {groupValues(row.scales, b, count, blocksPerGroup), groupValues(row.biases, b, count, blocksPerGroup)};
}

// acc += totals × (d × scale); accb += bias × sums.
DUNMAR_Q4_HELPER inline void chunkStep(__m256i totals, const ChunkScales &g, const float *d, const float *sums, int count,
                      __m256 &acc, __m256 &accb)
{
    acc = _mm256_fmadd_ps(_mm256_cvtepi32_ps(totals), _mm256_mul_ps(floats8(d, count), g.scales), acc);
    accb = _mm256_fmadd_ps(g.biases, floats8(sums, count), accb);
}

DUNMAR_Q4_HELPER inline float finish(__m256 acc, __m256 accb)
{
    return hsum(acc) + hsum(accb);
}

} // namespace
} // namespace dunmar::nn
