#include "FloatPeak.h"

#include <immintrin.h>

namespace dunmar::speech::bench {

float fmaLoop(std::int64_t rounds)
{
    __m256 a[12];
    for (int i = 0; i < 12; ++i)
        a[i] = _mm256_set1_ps(float(i) * 1e-3f);
    const __m256 m = _mm256_set1_ps(0.999999f), c = _mm256_set1_ps(1e-7f);
    for (std::int64_t r = 0; r < rounds; ++r)
        for (int i = 0; i < 12; ++i)
            a[i] = _mm256_fmadd_ps(a[i], m, c);
    __m256 s = a[0];
    for (int i = 1; i < 12; ++i)
        s = _mm256_add_ps(s, a[i]);
    float out[8];
    _mm256_storeu_ps(out, s);
    return out[0] + out[7];
}

} // namespace dunmar::speech::bench
