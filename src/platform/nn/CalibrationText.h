#pragma once

#include <string>

namespace dunmar::nn {

// Everyday prose in Russian and English that the 4-bit form made at load is
// calibrated on: the activations it brings to each product weigh that
// product's columns.
const std::string &calibrationText();

// How many of its tokens are used.
constexpr int kCalibrationTokens = 256;

} // namespace dunmar::nn
