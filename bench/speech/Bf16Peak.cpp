#include "FloatPeak.h"

#include "platform/nn/Avx512.h"

#include <cstring>

namespace dunmar::speech::bench {

float bf16Loop(std::int64_t rounds)
{
    __m512 a[12];
    for (int i = 0; i < 12; ++i)
        a[i] = _mm512_set1_ps(float(i) * 1e-3f);
    __m512bh m, c;
    const __m512i one = _mm512_set1_epi32(0x3f7f3f7f), tiny = _mm512_set1_epi32(0x33d633d6); // bf16 pairs of 0.996, 1e-7
    std::memcpy(&m, &one, sizeof m);
    std::memcpy(&c, &tiny, sizeof c);
    for (std::int64_t r = 0; r < rounds; ++r)
        for (int i = 0; i < 12; ++i)
            a[i] = _mm512_dpbf16_ps(a[i], m, c);
    __m512 s = a[0];
    for (int i = 1; i < 12; ++i)
        s = _mm512_add_ps(s, a[i]);
    float out[16];
    _mm512_storeu_ps(out, s);
    return out[0] + out[15];
}

} // namespace dunmar::speech::bench
