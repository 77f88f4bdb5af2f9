#pragma once

#include "platform/nn/Kernels.h"

namespace dunmar::nn {

// The AVX-512 VNNI set's products on SIMDe's portable forms of the AVX-512
// intrinsics (KernelsAvx512.cpp built once more for AVX2 alone), so that its
// steps run on any processor with AVX2; null without AVX2, FMA and F16C. The
// runtime neither lists nor picks it.
const Kernels *emulatedAvx512Kernels();

} // namespace dunmar::nn
