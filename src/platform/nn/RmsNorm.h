#pragma once

#include <cmath>

namespace dunmar::nn {

// out = x / rms(x) × w, the sum of squares in double. One token's norm runs
// while every other thread waits, so the sum goes in eight chains, not one
// chain of n dependent adds.
inline void rmsNorm(const float *x, const float *w, int n, float eps, float *out)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        s0 += double(x[i]) * x[i];
        s1 += double(x[i + 1]) * x[i + 1];
        s2 += double(x[i + 2]) * x[i + 2];
        s3 += double(x[i + 3]) * x[i + 3];
        s4 += double(x[i + 4]) * x[i + 4];
        s5 += double(x[i + 5]) * x[i + 5];
        s6 += double(x[i + 6]) * x[i + 6];
        s7 += double(x[i + 7]) * x[i + 7];
    }
    double ss = ((s0 + s4) + (s2 + s6)) + ((s1 + s5) + (s3 + s7));
    for (; i < n; ++i)
        ss += double(x[i]) * x[i];
    const float inv = float(1.0 / std::sqrt(ss / n + eps));
    for (i = 0; i < n; ++i)
        out[i] = x[i] * inv * w[i];
}

} // namespace dunmar::nn
