#pragma once

#include "platform/nn/ModelConfig.h"

#include <cstdint>
#include <string>

namespace dunmar::nn::bench {

// The shape of a published variant, filled with random 4-bit weights.
struct Shape
{
    std::string name;
    Family family = Family::Qwen3;
    int hidden = 0, intermediate = 0, layers = 0, heads = 0, kvHeads = 0, headDim = 128, vocab = 0;
    bool tied = false;
    int experts = 0, expertsPerToken = 0, moeIntermediate = 0;
    float ropeTheta = 1000000;
    int fullLayers = 0; // the variant's layer count when `layers` is reduced
};

// Writes config.json and model.safetensors (streamed, never held whole in memory).
// Returns the bytes written.
std::uint64_t writeShapeModel(const std::string &folder, const Shape &shape);

} // namespace dunmar::nn::bench
