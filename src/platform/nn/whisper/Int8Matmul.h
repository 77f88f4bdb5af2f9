#pragma once

#include "platform/nn/whisper/HalfMatmul.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dunmar::nn {

class ThreadPool;

// Products in int8, in blocks of 32 inputs. A weight matrix is quantised
// once, per output row and block, to integers in [-63, 63] (seven bits: two
// products of a u8 activation and a weight then never saturate vpmaddubsw's
// 16-bit sums); a row of activations is quantised when it is used, per block,
// to integers in [-127, 127] stored with 128 added (u8). A few large channels
// then cost only their own block its precision. Each block's integer dot
// product is exact, less 128 × the block's weight sum, and is scaled by both
// blocks' steps into a float sum.
constexpr int kInt8Block = 32;       // activations per step of quantisation
constexpr int kInt8BlockSteps = 8;   // the same in steps of 4 inputs

namespace detail {

// Weights in panels of 16 output rows: for each step of 4 inputs, the 16
// rows' 4 bytes (row j at bytes 4j..4j+3), 64 bytes a step.
struct Int8Forms
{
    const char *name;
    // c[r·ldc + j] = (c[r·ldc + j] when add, else 0) + Σ over the blocks of
    // `steps` steps (from a block's start; the last may be short), in block
    // order, of fma(float(Σ of the block's u8 values of row r (x + r·ldx + 4s …)
    // times the panel's row j's int8 values − offset[block·16 + j]),
    // sx[r·ldsx + block] · ws[block·16 + j]), for rows ≤ 4 and the panel's 16 rows.
    void (*tile)(int steps, const std::uint8_t *x, std::size_t ldx, const float *sx, std::size_t ldsx, int rows,
                 const std::int8_t *panel, const std::int32_t *offset, const float *ws, float *c, int ldc, bool add);
    // Per block of 32 (the last may be short): q[i] = round(x[i] · (1 / s)) +
    // 128 with s = max |x| / 127 over the block (1 for a zero block),
    // rounding to nearest even, in float; scales[block] = s.
    void (*quantize)(const float *x, int k, std::uint8_t *q, float *scales);
    // out[j] (+)= c[j] + bias[j] (no bias when null) for j < width.
    void (*finish)(const float *c, int width, const float *bias, float *out, bool accumulate);
};
// The AVX2 forms of quantize and finish (Int8Avx2.cpp), shared by the VNNI set.
void quantizeInt8Avx2(const float *x, int k, std::uint8_t *q, float *scales);
void finishInt8Avx2(const float *c, int width, const float *bias, float *out, bool accumulate);

const Int8Forms &portableInt8Forms();
const Int8Forms *avx2Int8Forms();  // null without AVX2
const Int8Forms *vnniInt8Forms();  // null without AVX-512 VL and VNNI
extern const Int8Forms avx2Int8FormsTable;
extern const Int8Forms vnniInt8FormsTable;
// The sets this processor runs, fastest first; the portable one last.
std::vector<const Int8Forms *> availableInt8Forms();
// The set the products use: the fastest, or the one DUNMAR_NN_KERNELS names
// ("portable", "avx2", "avx512vnni") when the processor runs it.
const Int8Forms &int8Forms();
// Sets the forms int8Forms() gives (null: back to the choice above), for tests.
void useInt8Forms(const Int8Forms *forms);

} // namespace detail

// A weight matrix quantised per output row and block of 32 inputs: rows
// padded to a multiple of 16 (zero), cols a multiple of 4.
struct Int8Matrix
{
    int rows = 0, cols = 0, blocks = 0;
    std::vector<std::int8_t> panels;  // ⌈rows/16⌉ panels of cols/4 steps of 64 bytes
    // Per panel, per block of 32 inputs, for its 16 rows: the value of 1, and 128 · Σ of their integers.
    std::vector<float> scale;
    std::vector<std::int32_t> offset;

    static bool fits(const WeightMatrix &w) { return w.cols % 4 == 0 && w.cols > 0 && w.rows > 0; }
    static Int8Matrix of(const WeightMatrix &w, ThreadPool &pool);
    const std::int8_t *panel(int p) const { return panels.data() + std::size_t(p) * std::size_t(cols) * 16; }
    const std::int32_t *offsets(int p) const { return offset.data() + std::size_t(p) * std::size_t(blocks) * 16; }
    const float *scales(int p) const { return scale.data() + std::size_t(p) * std::size_t(blocks) * 16; }
};

// Rows of activations quantised: u8 values (the integer + 128), a step per
// row and block of 32.
struct Int8Rows
{
    int m = 0, k = 0, blocks = 0;
    std::vector<std::uint8_t> q;
    std::vector<float> scale; // m × blocks
};
void quantizeRows(const float *x, int m, int k, Int8Rows &out);
void quantizeRows(const float *x, int m, int k, Int8Rows &out, ThreadPool &pool);
// Sizes out for m rows of k; then quantizeRow fills row r from x (k values),
// as quantizeRows does, for callers that make the rows themselves.
void shapeRows(int m, int k, Int8Rows &out);
void quantizeRow(const float *x, int r, Int8Rows &out);

struct Int8Product
{
    const Int8Matrix *w = nullptr;
    const std::vector<float> *bias = nullptr;
    float *y = nullptr;
    bool accumulate = false;
};

// y (m × w.rows) = x · wᵀ (+ bias), or y += that with accumulate, for every
// product in one pass over the pool. Many rows go in tasks of 64 outputs × a
// group of 64 rows, the weights sliced 1024 deep so a panel's slice stays in
// the first-level cache; a few rows stream the weights, one contiguous
// stretch of panels per thread.
void linearInt8(const Int8Rows &x, const Int8Product *products, int count, ThreadPool &pool);
// The same from float rows (quantised first).
void linearInt8(const float *x, int m, const Int8Product *products, int count, ThreadPool &pool);
// One panel of 16 outputs for the rows [r0, r1) of x into y's columns, as the
// pool's tasks do; for callers that split the work themselves.
void int8Panel(const Int8Rows &x, int r0, int r1, const Int8Product &p, int block);

} // namespace dunmar::nn
