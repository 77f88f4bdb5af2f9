#include "Peaks.h"

#include <immintrin.h>

namespace dunmar::nn::bench {

namespace {

__attribute__((target("avx2"))) std::uint64_t readAvx2(const std::uint8_t *data, std::size_t bytes)
{
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        a = _mm256_add_epi64(a, _mm256_load_si256(reinterpret_cast<const __m256i *>(data + i)));
        b = _mm256_add_epi64(b, _mm256_load_si256(reinterpret_cast<const __m256i *>(data + i + 32)));
        c = _mm256_add_epi64(c, _mm256_load_si256(reinterpret_cast<const __m256i *>(data + i + 64)));
        d = _mm256_add_epi64(d, _mm256_load_si256(reinterpret_cast<const __m256i *>(data + i + 96)));
    }
    a = _mm256_add_epi64(_mm256_add_epi64(a, b), _mm256_add_epi64(c, d));
    return std::uint64_t(_mm256_extract_epi64(a, 0) + _mm256_extract_epi64(a, 1) + _mm256_extract_epi64(a, 2) + _mm256_extract_epi64(a, 3));
}

__attribute__((target("avx2"))) std::uint64_t int8Avx2(std::int64_t rounds)
{
    const __m256i w = _mm256_set1_epi8(3);
    __m256i r0 = _mm256_set1_epi8(1), r1 = _mm256_set1_epi8(2), r2 = _mm256_set1_epi8(3), r3 = _mm256_set1_epi8(4);
    __m256i r4 = _mm256_set1_epi8(5), r5 = _mm256_set1_epi8(6), r6 = _mm256_set1_epi8(7), r7 = _mm256_set1_epi8(8);
    __m256i r8 = _mm256_set1_epi8(9), r9 = _mm256_set1_epi8(10), r10 = _mm256_set1_epi8(11), r11 = _mm256_set1_epi8(12);
    for (std::int64_t k = 0; k < rounds; ++k) {
        r0 = _mm256_maddubs_epi16(w, r0); r1 = _mm256_maddubs_epi16(w, r1); r2 = _mm256_maddubs_epi16(w, r2);
        r3 = _mm256_maddubs_epi16(w, r3); r4 = _mm256_maddubs_epi16(w, r4); r5 = _mm256_maddubs_epi16(w, r5);
        r6 = _mm256_maddubs_epi16(w, r6); r7 = _mm256_maddubs_epi16(w, r7); r8 = _mm256_maddubs_epi16(w, r8);
        r9 = _mm256_maddubs_epi16(w, r9); r10 = _mm256_maddubs_epi16(w, r10); r11 = _mm256_maddubs_epi16(w, r11);
        // Kept in registers and never folded away.
        __asm__ volatile("" : "+x"(r0), "+x"(r1), "+x"(r2), "+x"(r3), "+x"(r4), "+x"(r5), "+x"(r6), "+x"(r7),
                              "+x"(r8), "+x"(r9), "+x"(r10), "+x"(r11));
    }
    __m256i s = _mm256_xor_si256(_mm256_xor_si256(_mm256_xor_si256(r0, r1), _mm256_xor_si256(r2, r3)),
                                 _mm256_xor_si256(_mm256_xor_si256(r4, r5), _mm256_xor_si256(r6, r7)));
    s = _mm256_xor_si256(s, _mm256_xor_si256(_mm256_xor_si256(r8, r9), _mm256_xor_si256(r10, r11)));
    return std::uint64_t(_mm256_extract_epi64(s, 0));
}

bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

} // namespace

std::uint64_t readAll(const std::uint8_t *data, std::size_t bytes)
{
    if (hasAvx2())
        return readAvx2(data, bytes);
    std::uint64_t s = 0;
    for (std::size_t i = 0; i + 8 <= bytes; i += 8)
        s += *reinterpret_cast<const std::uint64_t *>(data + i);
    return s;
}

std::uint64_t int8Loop(std::int64_t rounds)
{
    if (hasAvx2())
        return int8Avx2(rounds);
    std::uint64_t s = 1;
    for (std::int64_t k = 0; k < rounds * 12 * 32; ++k)
        s = s * 3 + 1;
    return s;
}

} // namespace dunmar::nn::bench
