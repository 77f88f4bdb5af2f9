#pragma once

#include <map>
#include <string>
#include <vector>

namespace dunmar::nn {

enum class Family { Qwen3, Qwen3Moe, Llama };

struct Quantization
{
    int bits = 0;        // 0: not quantised
    int groupSize = 0;
};

struct RopeScaling
{
    std::string type;    // empty, "linear", "llama3"
    float factor = 1;
    float lowFreqFactor = 1;
    float highFreqFactor = 4;
    int originalMaxPositions = 8192;
};

// What config.json says about the network; read, checked, never assumed.
struct ModelConfig
{
    Family family = Family::Qwen3;
    int hiddenSize = 0;
    int intermediateSize = 0;
    int layers = 0;
    int heads = 0;
    int kvHeads = 0;
    int headDim = 0;
    int vocabSize = 0;
    float rmsNormEps = 1e-6f;
    float ropeTheta = 10000;
    RopeScaling ropeScaling;
    bool tiedEmbeddings = false;
    bool attentionBias = false;
    int maxPositions = 0;
    // Mixture of experts
    int experts = 0;
    int expertsPerToken = 0;
    int moeIntermediateSize = 0;
    bool normTopKProb = true;
    int sparseStep = 1;
    std::vector<int> mlpOnlyLayers;

    Quantization quantization;                         // the default for every weight
    std::map<std::string, Quantization> quantizedAs;   // per-module overrides
    std::vector<int> eosTokenIds;
    int bosTokenId = -1;

    // The quantisation of the module at `path` (e.g. "model.layers.0.mlp.gate").
    Quantization quantizationOf(const std::string &path) const;
    bool isMoeLayer(int layer) const;

    static ModelConfig fromJson(const std::string &text, const std::string &label); // throws Error
    static ModelConfig fromFolder(const std::string &folder);
};

const char *familyName(Family family);

} // namespace dunmar::nn
