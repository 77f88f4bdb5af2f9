#include "platform/nn/FourBitFit.h"

#include "platform/nn/CheckedRange.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace dunmar::nn {

namespace {

// The codes of `w` for the form as bf16 holds it, and their weighted squared error.
DUNMAR_RANGE_CHECKED double encode(const float *w, const float *h, int n, FourBitGroup form, std::uint8_t *codes)
{
    const float s = bf16ToFloat(form.scale), b = bf16ToFloat(form.bias);
    const float perStep = s > 0 ? 1.0f / s : 0.0f;
    double error = 0;
    for (int j = 0; j < n; ++j) {
        const int q = fourBitCode((w[j] - b) * perStep);
        codes[j] = std::uint8_t(q);
        const double d = double(s) * q + b - w[j];
        error += (h ? double(h[j]) : 1.0) * d * d;
    }
    return error;
}

} // namespace

// Some forty passes over each group: checked once here, not at every value.
DUNMAR_RANGE_CHECKED FourBitGroup fitFourBitGroup(const float *w, const float *importance, int n, std::uint8_t *codes)
{
    checkRange(w, std::size_t(n) * sizeof(float));
    checkRange(codes, std::size_t(n));
    if (importance)
        checkRange(importance, std::size_t(n) * sizeof(float));
    const auto [lowAt, highAt] = std::minmax_element(w, w + n);
    const float low = *lowAt, high = *highAt;
    FourBitGroup best{floatToBf16((high - low) / 15.0f), floatToBf16(low)};
    double bestError = encode(w, importance, n, best, codes);
    if (!importance || high <= low || n > kMaxFourBitGroup)
        return best;
    // Ranges a little narrower and wider than the plain one; for each, the codes
    // it gives, then twice the scale and bias that fit those codes best and the
    // codes of that fit.
    std::array<std::uint8_t, kMaxFourBitGroup> trial{}, fitted{};
    for (int step = -4; step <= 4; ++step) {
        const float perValue = (15.0f + 0.2f * float(step)) / (high - low);
        for (int j = 0; j < n; ++j)
            trial[std::size_t(j)] = std::uint8_t(fourBitCode(perValue * (w[j] - low)));
        for (int round = 0; round < 2; ++round) {
            double sh = 0, shq = 0, shqq = 0, shw = 0, shqw = 0;
            for (int j = 0; j < n; ++j) {
                const double h = importance[j], q = trial[std::size_t(j)];
                sh += h;
                shq += h * q;
                shqq += h * q * q;
                shw += h * w[j];
                shqw += h * q * w[j];
            }
            const double det = sh * shqq - shq * shq;
            if (!(det > 0))
                break;
            const double scale = (sh * shqw - shq * shw) / det;
            const double bias = (shqq * shw - shq * shqw) / det;
            if (!(scale > 0))
                break;
            const FourBitGroup form{floatToBf16(float(scale)), floatToBf16(float(bias))};
            const double error = encode(w, importance, n, form, fitted.data());
            if (error < bestError) {
                bestError = error;
                best = form;
                std::memcpy(codes, fitted.data(), std::size_t(n));
            }
            trial = fitted;
        }
    }
    return best;
}

} // namespace dunmar::nn
