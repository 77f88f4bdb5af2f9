#pragma once

#include "platform/nn/SafeTensors.h"

#include <cstdint>
#include <vector>

namespace dunmar::nn {

class ThreadPool;
namespace detail {
struct PairForms;
}

// A weight matrix read in place: `rows` output features of `cols` inputs
// each (the published [out, in] layout), in fp16, bf16 or fp32.
struct WeightMatrix
{
    int rows = 0;
    int cols = 0;
    DType dtype = DType::F16;
    const void *data = nullptr;

    static WeightMatrix of(const Tensor &t, int rows, int cols); // throws Error on a shape or dtype mismatch
    void row(int r, float *out) const;                            // one row as floats
};

// y (m × w.rows) = x (m × w.cols) · wᵀ (+ bias when not empty). Many rows go
// through `linearTiled`; a few rows are dotted with the weights row by row on
// the pool, which reads each weight once.
void linear(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool);

// What a product of many rows may do to its inputs: keep them in float, or,
// where the processor multiplies bf16 (detail::pairForms()), round the rows
// and the weights to bf16 and add their products up in float, at twice the
// float rate. The encoder takes bf16; the decoder stays in float.
enum class Inputs { Float, Bf16 };

// Rows of activations packed once, in panels of 6 rows (each k steps of 6
// values; rows past m are zero), for products over several weight matrices.
// Packed for bf16 the steps are ⌈k/2⌉ of 6 bf16 pairs (PairTile.h).
struct PackedRows
{
    int m = 0, k = 0, panels = 0;
    std::vector<float> storage;
    float *data = nullptr; // on a 32-byte boundary inside storage
    std::vector<std::uint32_t> pairStorage;
    const std::uint32_t *pairs = nullptr;     // packed as bf16 pairs when not null (data is then null)
    const detail::PairForms *forms = nullptr; // the forms they were packed for
};
void packRows(const float *x, int m, int k, PackedRows &out, ThreadPool &pool, Inputs inputs = Inputs::Float);

// One product over packed rows: y (m × w.rows) = x · wᵀ (+ bias when not
// empty), or y += that with accumulate.
struct Product
{
    const WeightMatrix *w = nullptr;
    const std::vector<float> *bias = nullptr;
    float *y = nullptr;
    bool accumulate = false;
};
// The products of many rows, split both ways into tasks of 64 outputs × a
// group of panels, every product's tasks in one pass over the pool; each task
// turns its weights to floats (or bf16 pairs, for rows packed so) 16 outputs
// × 256 deep at a time and runs a 6 × 16 register tile that adds into y.
void linearPacked(const PackedRows &x, const Product *products, int count, ThreadPool &pool);
// One product over x packed for it.
void linearTiled(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool);
// Several products of the same rows (as many as `linear` would make one by one).
void linearMany(const float *x, int m, const Product *products, int count, ThreadPool &pool, Inputs inputs = Inputs::Float);
// Outputs [r0, r1) of one product for the m rows of x, each weight row dotted
// with every row as it is read, as the pool's tasks of a few rows do; for
// callers that split the work themselves.
void linearRowRange(const float *x, int m, const Product &product, int r0, int r1);
// The same through OpenBLAS: one serial product per column block on the pool,
// each over a float copy of its block of weights (kept to measure against).
void linearBlas(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool);

// fp16 to float for n values (F16C when the processor has it).
void halfToFloat(const std::uint16_t *in, float *out, std::size_t n);

} // namespace dunmar::nn
