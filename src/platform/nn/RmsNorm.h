#pragma once

#include <cmath>

namespace dunmar::nn {

// out = x / rms(x) × w, the sum of squares in double. One token's norm runs
// while every other thread waits, so the sum goes in eight chains, not one
// chain of n dependent adds.
inline void rmsNorm(const float *x, const float *w, int n, float eps, float *out)
{
    double part[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int j = 0; j < 8; ++j)
            part[j] += double(x[i + j]) * x[i + j];
    double ss = ((part[0] + part[4]) + (part[2] + part[6])) + ((part[1] + part[5]) + (part[3] + part[7]));
    for (; i < n; ++i)
        ss += double(x[i]) * x[i];
    const float inv = float(1.0 / std::sqrt(ss / n + eps));
    for (int i = 0; i < n; ++i)
        out[i] = x[i] * inv * w[i];
}

} // namespace dunmar::nn
