#include "platform/nn/Kernels.h"

#include "platform/nn/CheckedRange.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <cmath>
#include <cstdlib>
#include <cstring>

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

void q8Rows(const Q8View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    const int blocks = w.cols / kBlock;
    for (int r = rowBegin; r < rowEnd; ++r) {
        const std::int8_t *row = w.weights + std::size_t(r) * std::size_t(w.cols);
        const float *steps = w.steps + std::size_t(r) * std::size_t(blocks);
        float acc = 0;
        for (int b = 0; b < blocks; ++b) {
            int s = 0;
            for (int i = 0; i < kBlock; ++i)
                s += row[b * kBlock + i] * x.q[b * kBlock + i];
            acc += float(s) * (x.d[b] * steps[b]);
        }
        out[r - rowBegin] = acc;
    }
}

float dot(const float *a, const float *b, int n)
{
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

void denseRows(const float *w, int cols, int rowBegin, int rowEnd, int tokens, const float *x, float *out,
               std::size_t outStride)
{
    const std::size_t C = std::size_t(cols);
    for (int t = 0; t < tokens; ++t)
        for (int r = rowBegin; r < rowEnd; ++r)
            out[std::size_t(t) * outStride + std::size_t(r)] = dot(w + std::size_t(r) * C, x + std::size_t(t) * C, cols);
}

void axpy(float a, const float *x, float *y, int n)
{
    for (int i = 0; i < n; ++i)
        y[i] += a * x[i];
}

std::uint16_t toHalf(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const std::uint16_t sign = std::uint16_t((bits >> 16) & 0x8000u);
    const std::uint32_t abs = bits & 0x7fffffffu;
    if (abs > 0x7f800000u)
        return sign | 0x7e00u; // NaN stays NaN
    if (abs >= 0x477ff000u)
        return sign | 0x7c00u; // 65520 and above round to infinity
    if (abs < 0x38800000u) {
        // Below 2^-14 the half is subnormal: units of 2^-24, rounded to even;
        // 1024 units is the smallest normal, which is also its encoding.
        float f;
        std::memcpy(&f, &abs, 4);
        return sign | std::uint16_t(std::nearbyint(f * 16777216.f));
    }
    std::uint32_t h = ((abs >> 23) - 127 + 15) << 10 | ((abs >> 13) & 0x3ffu);
    const std::uint32_t rest = abs & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1u)))
        ++h; // a carry moves into the exponent, as it should
    return sign | std::uint16_t(h);
}

void toHalfRow(const float *x, std::uint16_t *out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = toHalf(x[i]);
}

float dotHalf(const float *a, const std::uint16_t *b, int n)
{
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i] * f16ToFloat(b[i]);
    return s;
}

void axpyHalf(float a, const std::uint16_t *x, float *y, int n)
{
    for (int i = 0; i < n; ++i)
        y[i] += a * f16ToFloat(x[i]);
}

float expShifted(float *x, int n, float shift)
{
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += (x[i] = std::exp(x[i] - shift));
    return sum;
}

void siluMul(float *g, const float *u, int n)
{
    for (int i = 0; i < n; ++i)
        g[i] = g[i] / (1.f + std::exp(-g[i])) * u[i];
}

void dotsHalf(const float *q, const std::uint16_t *rows, std::size_t stride, int count, int n, float *out)
{
    for (int j = 0; j < count; ++j)
        out[j] = dotHalf(q, rows + std::size_t(j) * stride, n);
}

void mixHalf(const float *w, const std::uint16_t *rows, std::size_t stride, int count, int n, float *out)
{
    for (int j = 0; j < count; ++j)
        axpyHalf(w[j], rows + std::size_t(j) * stride, out, n);
}

const Kernels kPortable{"portable", quantizeRow, q4Rows, q4RowsBatch, q8Rows, dot, denseRows, axpy, toHalfRow, dotHalf, axpyHalf, expShifted, siluMul,
                        dotsHalf, mixHalf};

} // namespace

const Kernels &portableKernels()
{
    return kPortable;
}

std::vector<const Kernels *> availableKernels()
{
    std::vector<const Kernels *> sets;
    for (const Kernels *k : {avx512Kernels(), avx512LanesKernels(), avx2Kernels()})
        if (k)
            sets.push_back(k);
    sets.push_back(&kPortable);
    return sets;
}

const Kernels *kernelsNamed(std::string_view name)
{
    for (const Kernels *k : availableKernels())
        if (name == k->name)
            return k;
    return nullptr;
}

const Kernels &kernelsFor(const char *request)
{
    if (request)
        if (const Kernels *k = kernelsNamed(request))
            return *k;
    return *availableKernels().front();
}

const Kernels &kernels()
{
    static const Kernels &chosen = kernelsFor(std::getenv("DUNMAR_NN_KERNELS"));
    return chosen;
}

bool processorHasF16c()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C);
#else
    return false;
#endif
}

#if defined(__SANITIZE_ADDRESS__)
void reportUncheckedRange(const volatile char *bad)
{
    (void)*bad;
    std::abort(); // the sanitizer has reported the read above
}
#endif

} // namespace dunmar::nn
