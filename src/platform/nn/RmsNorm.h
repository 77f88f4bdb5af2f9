#pragma once

#include <cmath>

namespace dunmar::nn {

// out = x / rms(x) × w, the sum of squares in double.
inline void rmsNorm(const float *x, const float *w, int n, float eps, float *out)
{
    double ss = 0;
    for (int i = 0; i < n; ++i)
        ss += double(x[i]) * x[i];
    const float inv = float(1.0 / std::sqrt(ss / n + eps));
    for (int i = 0; i < n; ++i)
        out[i] = x[i] * inv * w[i];
}

} // namespace dunmar::nn
