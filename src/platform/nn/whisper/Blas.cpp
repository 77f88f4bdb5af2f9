#include "platform/nn/whisper/Blas.h"

#include "platform/nn/Error.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace dunmar::nn {

namespace {

using Sgemm = decltype(&cblas_sgemm);
using SetThreads = void (*)(int);

Sgemm loadSgemm()
{
    void *library = dlopen("libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        throw Error("the speech engine cannot load OpenBLAS (libopenblas.so.0): " + std::string(why ? why : "not found"));
    }
    auto product = reinterpret_cast<Sgemm>(dlsym(library, "cblas_sgemm"));
    auto setThreads = reinterpret_cast<SetThreads>(dlsym(library, "openblas_set_num_threads"));
    if (!product || !setThreads)
        throw Error("the speech engine's OpenBLAS (libopenblas.so.0) lacks cblas_sgemm or openblas_set_num_threads");
    setThreads(1);
    return product;
}

Sgemm product = nullptr;
std::once_flag loaded;

} // namespace

void loadBlas()
{
    std::call_once(loaded, [] { product = loadSgemm(); });
}

void sgemm(CBLAS_ORDER order, CBLAS_TRANSPOSE transA, CBLAS_TRANSPOSE transB, int m, int n, int k,
           float alpha, const float *a, int lda, const float *b, int ldb, float beta, float *c, int ldc)
{
    loadBlas();
    product(order, transA, transB, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

} // namespace dunmar::nn
