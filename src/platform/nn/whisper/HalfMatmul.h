#pragma once

#include "platform/nn/SafeTensors.h"

#include <cstdint>
#include <vector>

namespace dunmar::nn {

class ThreadPool;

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

// The product of many rows, split both ways into tasks of 64 outputs × a group
// of rows: x packed once in panels of 6 rows, each task turning its weights to
// floats 16 outputs at a time, a 6 × 16 register tile over the whole depth.
void linearTiled(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool);
// The same through OpenBLAS: one serial product per column block on the pool,
// each over a float copy of its block of weights (kept to measure against).
void linearBlas(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool);

// Sets the threads of the BLAS products (the pool is sized on its own).
void setBlasThreads(int threads);

// fp16 to float for n values (F16C when the processor has it).
void halfToFloat(const std::uint16_t *in, float *out, std::size_t n);

} // namespace dunmar::nn
