#pragma once

#include "platform/nn/whisper/PairTile.h"

namespace dunmar::nn::detail {

// The AVX-512 BF16 forms' own steps through SIMDe's portable intrinsics
// (TileBf16.cpp built once more for the tests), on any processor with AVX2.
const PairForms &emulatedBf16Forms();

} // namespace dunmar::nn::detail
