#pragma once

#include <cblas.h>

namespace dunmar::nn {

// OpenBLAS, loaded when a model loads rather than linked: the library starts a
// thread per core that spins when it loads, which every process linking the
// engine paid at start although most never transcribe. Throws nn::Error when
// the library cannot be loaded; loading again after that tries again.
void loadBlas();

// OpenBLAS's single-precision product (loading it first if need be). Each call
// runs on the thread that makes it: the engine's pool spreads the work.
void sgemm(CBLAS_ORDER order, CBLAS_TRANSPOSE transA, CBLAS_TRANSPOSE transB, int m, int n, int k,
           float alpha, const float *a, int lda, const float *b, int ldb, float beta, float *c, int ldc);

} // namespace dunmar::nn
