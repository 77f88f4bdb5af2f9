#include "ReferenceClips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dunmar::nn::test {

std::vector<float> readReferenceWav(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            std::vector<float> out(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::int16_t v = 0;
                std::memcpy(&v, bytes.data() + at + 8 + 2 * i, 2);
                out[i] = float(v) / 32768.0f;
            }
            return out;
        }
        at += 8 + std::size_t(size) + (size & 1);
    }
    return {};
}

WhisperOptions referenceGreedy(const std::string &language)
{
    WhisperOptions o;
    o.language = language;
    o.temperatureFallbacks = 0;
    o.compressionRatioThreshold.reset();
    o.logProbThreshold.reset();
    o.firstTokenLogProbThreshold.reset();
    o.noSpeechThreshold.reset();
    o.wordTimestamps = false;
    o.suppressBlank = true;
    o.sampleLength = 200;
    o.chunkByVoiceActivity = false;
    return o;
}

std::vector<int> withoutPromptAndEnd(std::vector<int> tokens, int endOfText)
{
    tokens.erase(tokens.begin(), tokens.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(tokens.size())));
    if (!tokens.empty() && tokens.back() == endOfText)
        tokens.pop_back();
    return tokens;
}

} // namespace dunmar::nn::test
