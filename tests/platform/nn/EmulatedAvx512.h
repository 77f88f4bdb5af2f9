#pragma once

#include "platform/nn/Kernels.h"

namespace dunmar::nn {

// The AVX-512 VNNI set's products on SIMDe's portable forms of the AVX-512
// intrinsics (KernelsAvx512.cpp built once more for AVX2 alone), so that its
// steps run on any processor with AVX2; null without AVX2, FMA and F16C. The
// runtime neither lists nor picks it.
const Kernels *emulatedAvx512Kernels();
// The same for the set with sixteen rows in the lanes (KernelsAvx512Lanes.cpp).
const Kernels *emulatedAvx512LanesKernels();

} // namespace dunmar::nn
