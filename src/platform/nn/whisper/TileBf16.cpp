// The AVX-512 BF16 forms of the product over bf16 pairs (PairTile.h): a 6 × 16
// register tile of vdpbf16ps, and fp16 weight panels rounded to pairs with
// AVX2 and F16C. This file alone is compiled with the AVX-512 BF16 flags, and
// none of it runs unless the processor says it has them (bf16Forms()).
#include "platform/nn/Avx512.h"
#include "platform/nn/SafeTensors.h"
#include "platform/nn/whisper/PairTile.h"
#include "platform/nn/whisper/Transpose8x8.h"

#include <cstring>

namespace dunmar::nn::detail {

namespace {

// Eight floats rounded to bf16 as floatToBf16 does: to nearest, ties to
// even, a NaN kept a quiet NaN.
__m128i bf16x8(__m256 v)
{
    const __m256i bits = _mm256_castps_si256(v);
    const __m256i high = _mm256_srli_epi32(bits, 16);
    const __m256i odd = _mm256_and_si256(high, _mm256_set1_epi32(1));
    __m256i r = _mm256_srli_epi32(_mm256_add_epi32(bits, _mm256_add_epi32(odd, _mm256_set1_epi32(0x7fff))), 16);
    const __m256i nan = _mm256_castps_si256(_mm256_cmp_ps(v, v, _CMP_UNORD_Q));
    r = _mm256_blendv_epi8(r, _mm256_or_si256(high, _mm256_set1_epi32(0x40)), nan);
    // Packing works per 128-bit lane: r0-r3 land in quad 0, r4-r7 in quad 2.
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(r, r), 0x08));
}

// Sixteen fp16 values as eight bf16 pairs.
__m256i pairs16(const std::uint16_t *p)
{
    const __m128i lo = bf16x8(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
    const __m128i hi = bf16x8(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8))));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

void panelHalf(const std::uint16_t *w, std::size_t ldw, int rows, int depth, std::uint32_t *panel)
{
    int i = 0;
    for (; i + 16 <= depth; i += 16)
        for (int g = 0; g < 2; ++g) {
            // Each pair is one 32-bit lane: the float transpose moves them whole.
            __m256 r[8];
            for (int j = 0; j < 8; ++j) {
                const int row = g * 8 + j;
                r[j] = row < rows ? _mm256_castsi256_ps(pairs16(w + std::size_t(row) * ldw + std::size_t(i))) : _mm256_setzero_ps();
            }
            transpose8x8(r);
            for (int q = 0; q < 8; ++q)
                _mm256_storeu_ps(reinterpret_cast<float *>(panel + std::size_t(i / 2 + q) * 16 + std::size_t(g) * 8), r[q]);
        }
    for (int q = i / 2; q < (depth + 1) / 2; ++q)
        for (int j = 0; j < 16; ++j) {
            const std::uint16_t *row = w + std::size_t(j) * ldw;
            const int at = 2 * q;
            panel[std::size_t(q) * 16 + std::size_t(j)] =
                j < rows ? bf16Pair(_cvtsh_ss(row[at]), at + 1 < depth ? _cvtsh_ss(row[at + 1]) : 0.0f) : 0u;
        }
}

inline __m512bh asPairs(__m512i v)
{
    __m512bh p;
    std::memcpy(&p, &v, sizeof p);
    return p;
}

inline __m512bh broadcastPair(const std::uint32_t *a)
{
    return asPairs(_mm512_set1_epi32(int(*a)));
}

// Two sets of six sums, over even and odd steps, so that twelve products are
// in flight at once; they are added at the end.
void tile(int pairs, const std::uint32_t *a, const std::uint32_t *b, float *c, int ldc, bool add)
{
    __m512 even[6], odd[6];
    for (int r = 0; r < 6; ++r)
        even[r] = odd[r] = _mm512_setzero_ps();
    int i = 0;
    for (; i + 2 <= pairs; i += 2, a += 12, b += 32) {
        const __m512bh b0 = asPairs(_mm512_loadu_si512(b)), b1 = asPairs(_mm512_loadu_si512(b + 16));
#pragma GCC unroll 6
        for (int r = 0; r < 6; ++r) {
            even[r] = _mm512_dpbf16_ps(even[r], broadcastPair(a + r), b0);
            odd[r] = _mm512_dpbf16_ps(odd[r], broadcastPair(a + 6 + r), b1);
        }
    }
    if (i < pairs) {
        const __m512bh b0 = asPairs(_mm512_loadu_si512(b));
#pragma GCC unroll 6
        for (int r = 0; r < 6; ++r)
            even[r] = _mm512_dpbf16_ps(even[r], broadcastPair(a + r), b0);
    }
#pragma GCC unroll 6
    for (int r = 0; r < 6; ++r) {
        float *row = c + std::size_t(r) * std::size_t(ldc);
        __m512 sum = _mm512_add_ps(even[r], odd[r]);
        if (add)
            sum = _mm512_add_ps(sum, _mm512_loadu_ps(row));
        _mm512_storeu_ps(row, sum);
    }
}

} // namespace

#ifdef DUNMAR_NN_EMULATE_AVX512
// The same steps through SIMDe, for the tests on processors without the units.
const PairForms &emulatedBf16Forms()
{
    static const PairForms forms{"avx512bf16-emulated", panelHalf, tile};
    return forms;
}
#else
// Constant data, so that nothing of this file runs before bf16Forms() has
// asked the processor.
const PairForms avx512Bf16Forms{"avx512bf16", panelHalf, tile};
#endif

} // namespace dunmar::nn::detail
