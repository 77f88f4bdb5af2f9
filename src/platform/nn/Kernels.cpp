#include "platform/nn/Kernels.h"

#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <cmath>

namespace dunmar::nn {

namespace {

inline float bf16(std::uint16_t v)
{
    const std::uint32_t bits = std::uint32_t(v) << 16;
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
}

void quantizeRow(const float *x, int cols, std::int8_t *q, float *d, float *sums)
{
    for (int b = 0; b < cols / kBlock; ++b) {
        const float *v = x + b * kBlock;
        float amax = 0;
        for (int i = 0; i < kBlock; ++i)
            amax = std::max(amax, std::fabs(v[i]));
        const float step = amax / 127.f;
        const float inv = step > 0 ? 1.f / step : 0.f;
        std::int8_t *out = q + b * kBlock;
        int sum = 0;
        for (int i = 0; i < kBlock / 2; ++i) {
            out[i] = std::int8_t(std::lrintf(v[2 * i] * inv));
            out[kBlock / 2 + i] = std::int8_t(std::lrintf(v[2 * i + 1] * inv));
            sum += out[i] + out[kBlock / 2 + i];
        }
        // The bias term uses the sum of the quantised values, so that the
        // rounding error meets the centred weights (scale × q + bias) rather
        // than q alone.
        d[b] = step;
        sums[b] = step * float(sum);
    }
}

float rowDot(const Q4View &w, int r, const std::int8_t *q, const float *d, const float *sums)
{
    const std::uint8_t *bytes = w.weights + std::size_t(r) * w.rowBytes();
    const std::uint16_t *scales = w.scales + std::size_t(r) * std::size_t(w.groups());
    const std::uint16_t *biases = w.biases + std::size_t(r) * std::size_t(w.groups());
    const int blocksPerGroup = w.groupSize / kBlock;
    float acc = 0;
    for (int b = 0; b < w.cols / kBlock; ++b) {
        const std::uint8_t *p = bytes + b * (kBlock / 2);
        const std::int8_t *x = q + b * kBlock;
        int s = 0;
        for (int i = 0; i < kBlock / 2; ++i)
            s += (p[i] & 15) * x[i] + (p[i] >> 4) * x[kBlock / 2 + i];
        const int g = b / blocksPerGroup;
        acc += float(s) * d[b] * bf16(scales[g]) + bf16(biases[g]) * sums[b];
    }
    return acc;
}

void q4Rows(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    for (int r = rowBegin; r < rowEnd; ++r)
        out[r - rowBegin] = rowDot(w, r, x.q, x.d, x.sums);
}

void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    const int blocks = w.cols / kBlock;
    for (int t = 0; t < tokens; ++t)
        for (int r = rowBegin; r < rowEnd; ++r)
            out[std::size_t(t) * outStride + std::size_t(r)] =
                rowDot(w, r, q + std::size_t(t) * std::size_t(w.cols), d + t * blocks, sums + t * blocks);
}

float dot(const float *a, const float *b, int n)
{
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

void axpy(float a, const float *x, float *y, int n)
{
    for (int i = 0; i < n; ++i)
        y[i] += a * x[i];
}

const Kernels kPortable{"portable", quantizeRow, q4Rows, q4RowsBatch, dot, axpy};

} // namespace

const Kernels &portableKernels()
{
    return kPortable;
}

const Kernels &kernels()
{
    static const Kernels &chosen = avx2Kernels() ? *avx2Kernels() : kPortable;
    return chosen;
}

} // namespace dunmar::nn
