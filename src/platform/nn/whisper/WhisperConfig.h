#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dunmar::nn {

// What config.json (and generation_config.json, for the alignment heads)
// says about a Whisper network; read and checked.
struct WhisperConfig
{
    int melBins = 0;
    int dModel = 0;
    int encoderLayers = 0;
    int encoderHeads = 0;
    int encoderFfn = 0;
    int decoderLayers = 0;
    int decoderHeads = 0;
    int decoderFfn = 0;
    int vocabSize = 0;
    int sourcePositions = 0;   // encoder states per window
    int targetPositions = 0;   // the decoder's longest sequence
    int decoderStartTokenId = -1;
    int eosTokenId = -1;
    // (decoder layer, head) pairs whose cross-attention follows the audio in
    // time; every head of the upper half of the decoder when none are given.
    std::vector<std::pair<int, int>> alignmentHeads;

    int melFrames() const { return 2 * sourcePositions; }
    double windowSeconds() const { return melFrames() * 0.01; }

    static WhisperConfig fromJson(const std::string &config, const std::string &generation, const std::string &label); // throws Error
    static WhisperConfig fromFolder(const std::string &folder);
};

} // namespace dunmar::nn
