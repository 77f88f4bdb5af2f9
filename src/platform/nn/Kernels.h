#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dunmar::nn {

// Activations are quantised to int8 in blocks of 64 values. Within a block the
// 32 values at even positions come first, then the 32 at odd positions, so
// that one byte of packed 4-bit weights (two neighbours, low nibble first)
// meets its two activations at the same offset of the two halves.
constexpr int kBlock = 64;

// One 4-bit affine-quantised matrix, read in place: rows of `cols` values,
// eight per uint32 word (low bits first), a bf16 scale and bias per group.
struct Q4View
{
    int rows = 0;
    int cols = 0;
    int groupSize = 64;
    const std::uint8_t *weights = nullptr;   // rows × cols/2 bytes
    const std::uint16_t *scales = nullptr;   // rows × cols/groupSize
    const std::uint16_t *biases = nullptr;

    std::size_t rowBytes() const { return std::size_t(cols) / 2; }
    int groups() const { return cols / groupSize; }
};

// One int8 matrix (a head kept at eight bits): rows of `cols` values in the
// activations' block layout (even positions, then odd ones, per block of 64),
// each block in [-127, 127] with its own float step.
struct Q8View
{
    int rows = 0;
    int cols = 0;
    const std::int8_t *weights = nullptr; // rows × cols
    const float *steps = nullptr;         // rows × cols/64
};

// A row of activations in int8 blocks: q (cols bytes), per block its step d
// and d × the sum of its int8 values (for the bias term).
struct QuantizedRow
{
    const std::int8_t *q;
    const float *d;
    const float *sums;
};

struct Kernels
{
    const char *name;
    void (*quantizeRow)(const float *x, int cols, std::int8_t *q, float *d, float *sums);
    // out[r - rowBegin] = row r of w · x, for one input row.
    void (*q4Rows)(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out);
    // The same for `tokens` input rows (stride in blocks) at once; out[t * outStride + r].
    void (*q4RowsBatch)(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                        const float *d, const float *sums, float *out, std::size_t outStride);
    // out[r - rowBegin] = row r of w · x, for one input row.
    void (*q8Rows)(const Q8View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out);
    float (*dot)(const float *a, const float *b, int n);
    // Float rows (cols apart) times `tokens` float input rows (cols apart):
    // out[t * outStride + r] = row r of w · row t of x, for rowBegin ≤ r < rowEnd.
    void (*denseRows)(const float *w, int cols, int rowBegin, int rowEnd, int tokens, const float *x, float *out,
                      std::size_t outStride);
    void (*axpy)(float a, const float *x, float *y, int n);  // y += a·x
    // The key-value cache holds IEEE half floats.
    void (*toHalf)(const float *x, std::uint16_t *out, int n);   // round to nearest even
    float (*dotHalf)(const float *a, const std::uint16_t *b, int n);
    void (*axpyHalf)(float a, const std::uint16_t *x, float *y, int n);
    // x[i] = e^(x[i] - shift) in place (shift at least every x[i]); returns their sum.
    float (*expShifted)(float *x, int n, float shift);
    // g[i] = silu(g[i]) · u[i], silu(v) = v / (1 + e^-v).
    void (*siluMul)(float *g, const float *u, int n);
    // Attention over half-float rows `stride` apart: out[j] = q · row j
    // (j < count), and out[i] += Σ_j w[j] · row j[i], each row n long.
    void (*dotsHalf)(const float *q, const std::uint16_t *rows, std::size_t stride, int count, int n, float *out);
    void (*mixHalf)(const float *w, const std::uint16_t *rows, std::size_t stride, int count, int n, float *out);
};

// The set the runtime uses: the fastest this processor runs, unless the
// environment variable DUNMAR_NN_KERNELS names another available set
// ("portable", "avx2", "avx512vnni"), so that sets can be compared on one machine.
const Kernels &kernels();
// The set a DUNMAR_NN_KERNELS of `request` picks (null: none given): the named
// set when the processor runs it, else the fastest.
const Kernels &kernelsFor(const char *request);
// Every set this processor runs, the runtime's choice first; portable C++ is always last.
std::vector<const Kernels *> availableKernels();
// The available set of that name, or null.
const Kernels *kernelsNamed(std::string_view name);
const Kernels &portableKernels();
const Kernels *avx2Kernels();   // null without AVX2, FMA and F16C
const Kernels *avx512Kernels(); // null without AVX-512 F, BW, VL and VNNI
// The same processors' products with sixteen rows in a vector's lanes
// (KernelsAvx512Lanes.cpp), listed after avx512Kernels(): picked by name only.
const Kernels *avx512LanesKernels();
// Whether the processor converts half floats (F16C), read from cpuid: not
// every compiler's __builtin_cpu_supports knows the name.
bool processorHasF16c();

} // namespace dunmar::nn
