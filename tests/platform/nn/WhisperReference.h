#pragma once

#include "TinyWhisper.h"

#include <map>
#include <string>
#include <vector>

namespace dunmar::nn::test {

// A plain float Whisper, written straight from the network's definition:
// direct convolutions, attention over the whole sequence, no cache.
class WhisperReference
{
public:
    WhisperReference(const std::string &folder, const TinyWhisperSpec &spec);

    // With bf16, the layers' products take their rows and weights rounded to
    // bf16 first, as the encoder does where the processor multiplies bf16.
    std::vector<float> encode(const std::vector<float> &mel, bool bf16 = false) const; // T × d
    // Logits after the last of `tokens`, computed over the whole sequence.
    std::vector<float> logits(const std::vector<float> &encoded, const std::vector<int> &tokens) const;

private:
    const std::vector<float> &w(const std::string &name) const { return m_w.at(name); }
    std::vector<float> lin(const std::vector<float> &x, int m, int in, const std::string &name, int out, bool bias,
                           bool bf16 = false) const;
    std::vector<float> norm(const std::vector<float> &x, int m, const std::string &name) const;
    std::vector<float> attention(const std::vector<float> &q, int mq, const std::vector<float> &k,
                                 const std::vector<float> &v, int mk, bool causal) const;

    TinyWhisperSpec m_spec;
    std::map<std::string, std::vector<float>> m_w;
};

// Whisper's log-mel features computed the slow way in double: a direct DFT
// of each Hann-windowed, reflect-padded frame and triangular Slaney filters.
std::vector<float> referenceLogMel(const std::vector<float> &samples, int mels, int frames);

} // namespace dunmar::nn::test
