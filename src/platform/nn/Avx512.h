#pragma once

// The AVX-512 intrinsics. With DUNMAR_NN_EMULATE_AVX512 defined they are
// SIMDe's portable forms of them instead, so that the tests can run the
// AVX-512 kernels' own steps on a processor without those units. Either way a
// file that includes this is compiled for AVX2, FMA and F16C at least.
#ifdef DUNMAR_NN_EMULATE_AVX512
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
#else
// GCC 12's AVX-512 headers start extracts from _mm256_undefined_*(), which
// its own -Wmaybe-uninitialized and -Wuninitialized then report at every use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#endif
