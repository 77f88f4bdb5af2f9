#pragma once

// What the two AVX-512 forms of the 4-bit products share. Included only by files
// built with the AVX-512 flags, or with DUNMAR_NN_EMULATE_AVX512 for SIMDe's
// forms of them: everything here has internal linkage, as in Q4Chunks.h.
#include "platform/nn/Q4Chunks.h"

#include "platform/nn/Avx512.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dunmar::nn {
namespace {

constexpr int kLanes = 16; // floats or int32 lanes of a vector

inline float widen(std::uint16_t bf16)
{
    const std::uint32_t bits = std::uint32_t(bf16) << 16;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline __m512 toFloats(__m512i v)
{
#ifdef DUNMAR_NN_EMULATE_AVX512
    // SIMDe has no 512-bit form of this one.
    const __m256 lo = _mm256_cvtepi32_ps(_mm512_castsi512_si256(v));
    const __m256 hi = _mm256_cvtepi32_ps(_mm512_extracti64x4_epi64(v, 1));
    return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
#else
    return _mm512_cvtepi32_ps(v);
#endif
}

// 128-bit lanes of a and b as imm picks them, as integers and as floats (SIMDe
// names only the integer form).
template <int imm>
inline __m512i pick128(__m512i a, __m512i b)
{
    return _mm512_shuffle_i32x4(a, b, imm);
}

template <int imm>
inline __m512 lanes128(__m512 a, __m512 b)
{
    return _mm512_castsi512_ps(pick128<imm>(_mm512_castps_si512(a), _mm512_castps_si512(b)));
}

// Two halves of eight lanes as one vector.
inline __m512 joined(__m256 lo, __m256 hi)
{
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lo)), _mm256_castps_pd(hi), 1));
}

// Sixteen floats from p, zero past count (the lanes past it are not read).
inline __m512 floats16(const float *p, int count)
{
    if (count == kLanes)
        return _mm512_loadu_ps(p);
    return joined(floats8(p, std::min(count, kChunk)), count > kChunk ? floats8(p + kChunk, count - kChunk) : _mm256_setzero_ps());
}

// Rows [first, end) of w, weights, scales and biases, on their way to the cache that hint names.
template <auto hint>
inline void prefetchRows(const Q4View &w, int first, int end)
{
    if (end <= first)
        return;
    const std::size_t rows = std::size_t(end - first), groups = std::size_t(w.groups());
    for (std::size_t i = 0; i < rows * w.rowBytes(); i += 64)
        _mm_prefetch(reinterpret_cast<const char *>(w.weights + std::size_t(first) * w.rowBytes() + i), hint);
    for (std::size_t i = 0; i < rows * groups; i += 32) {
        _mm_prefetch(reinterpret_cast<const char *>(w.scales + std::size_t(first) * groups + i), hint);
        _mm_prefetch(reinterpret_cast<const char *>(w.biases + std::size_t(first) * groups + i), hint);
    }
}

// The AVX2 set with these 4-bit products, named.
inline Kernels withProducts(const char *name, decltype(Kernels::q4Rows) rows, decltype(Kernels::q4RowsBatch) batch)
{
    Kernels k = *avx2Kernels();
    k.name = name;
    k.q4Rows = rows;
    k.q4RowsBatch = batch;
    return k;
}

#ifdef DUNMAR_NN_EMULATE_AVX512
// The set once, or null without AVX2 (SIMDe's forms run on it alone).
template <auto rows, auto batch>
const Kernels *avx512Set(const char *name)
{
    if (!avx2Kernels())
        return nullptr;
    static const Kernels set = withProducts(name, rows, batch);
    return &set;
}
#else
// These two are built without AVX-512, as they ask the processor before
// anything of a set runs: the file's flags would let the compiler use those
// units here too.
__attribute__((target("no-avx512f"))) inline bool processorHasAvx512Vnni()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
           && __builtin_cpu_supports("avx512vnni");
}

// The set once, or null without AVX2 and AVX-512 F, BW, VL and VNNI.
template <auto rows, auto batch>
__attribute__((target("no-avx512f"))) const Kernels *avx512Set(const char *name)
{
    static const bool supported = avx2Kernels() && processorHasAvx512Vnni();
    if (!supported)
        return nullptr;
    static const Kernels set = withProducts(name, rows, batch);
    return &set;
}
#endif

} // namespace
} // namespace dunmar::nn
