#include "platform/nn/CheckedRange.h"
#include "platform/nn/Kernels.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dunmar::nn::detail {

namespace {

// The runtime's chosen kernel set: the portable one keeps these forms off too.
bool portableChosen()
{
    return std::string_view(kernels().name) == "portable";
}

} // namespace

DUNMAR_RANGE_CHECKED bool halfToFloatF16c(const std::uint16_t *in, float *out, std::size_t n)
{
    static const bool has = processorHasF16c() && __builtin_cpu_supports("avx") && !portableChosen();
    if (!has)
        return false;
    checkRange(in, n * sizeof(std::uint16_t));
    checkRange(out, n * sizeof(float));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(out + i, _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i))));
    for (; i < n; ++i)
        out[i] = _cvtsh_ss(in[i]);
    return true;
}

} // namespace dunmar::nn::detail

namespace dunmar::nn::detail {

bool hasF16c()
{
    static const bool has = processorHasF16c() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && !portableChosen();
    return has;
}

DUNMAR_RANGE_CHECKED bool dotHalfF16c(const std::uint16_t *w, const float *x, int n, float *out)
{
    if (!hasF16c())
        return false;
    checkRange(w, std::size_t(n) * sizeof(std::uint16_t));
    checkRange(x, std::size_t(n) * sizeof(float));
    __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), a3 = _mm256_setzero_ps();
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        a0 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i))), _mm256_loadu_ps(x + i), a0);
        a1 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i + 8))), _mm256_loadu_ps(x + i + 8), a1);
        a2 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i + 16))), _mm256_loadu_ps(x + i + 16), a2);
        a3 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i + 24))), _mm256_loadu_ps(x + i + 24), a3);
    }
    for (; i + 8 <= n; i += 8)
        a0 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i))), _mm256_loadu_ps(x + i), a0);
    const __m256 s = _mm256_add_ps(_mm256_add_ps(a0, a1), _mm256_add_ps(a2, a3));
    __m128 h = _mm_add_ps(_mm256_castps256_ps128(s), _mm256_extractf128_ps(s, 1));
    h = _mm_add_ps(h, _mm_movehl_ps(h, h));
    h = _mm_add_ss(h, _mm_shuffle_ps(h, h, 1));
    float total = _mm_cvtss_f32(h);
    for (; i < n; ++i)
        total += _cvtsh_ss(w[i]) * x[i];
    *out = total;
    return true;
}

} // namespace dunmar::nn::detail
