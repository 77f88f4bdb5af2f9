#pragma once

#include <cblas.h>

namespace dunmar::nn {

// OpenBLAS's single-precision product, loaded on first use: the library starts a
// thread per core that spins when it loads, which every process linking the
// engine paid at start although most never transcribe. Each call runs on the
// thread that makes it (the engine's pool spreads the work). Throws nn::Error
// when the library cannot be loaded.
void sgemm(CBLAS_ORDER order, CBLAS_TRANSPOSE transA, CBLAS_TRANSPOSE transB, int m, int n, int k,
           float alpha, const float *a, int lda, const float *b, int ldb, float beta, float *c, int ldc);

} // namespace dunmar::nn
