#pragma once

#include "platform/nn/ModelConfig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dunmar::nn::test {

// The shape of a generated model. The defaults make a tiny Qwen3.
struct TinySpec
{
    Family family = Family::Qwen3;
    int hidden = 128;
    int intermediate = 256;
    int layers = 2;
    int heads = 4;
    int kvHeads = 2;
    int headDim = 32;
    int vocab = 320;
    bool tied = true;
    int experts = 0;
    int expertsPerToken = 0;
    int moeIntermediate = 0;
    int groupSize = 64;
    int routerBits = 4;        // the MoE router's width (an override in config.json when not 4)
    float ropeTheta = 1000000;
    int maxPositions = 40960;
    std::string ropeScaling;   // JSON object text, or empty
    bool sharded = false;      // two shards and an index instead of model.safetensors
    bool floatEmbeddings = false; // the embeddings and the head in bf16, as a published float model has them
    bool published = false;       // every weight in bf16 and no "quantization" block: a published float model
    std::uint32_t seed = 1;
};

// Writes config.json and the weights of `spec` with random values into
// `folder`, in the published layout: affine-quantised linear weights (uint32
// words of packed values, bf16 scales and biases per group), bf16 norms.
void writeTinyModel(const std::string &folder, const TinySpec &spec);

std::string configJson(const TinySpec &spec);

// One tiny model of each family: Qwen3, Llama (sharded, untied, llama3 rope
// scaling) and the Qwen3 mixture of experts.
struct TinyFamilyCase
{
    const char *name;
    TinySpec spec;
};
std::vector<TinyFamilyCase> tinyFamilies();

} // namespace dunmar::nn::test
