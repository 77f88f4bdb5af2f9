#pragma once

#include <string>

namespace dunmar::nn::test {

// The sentence the fixture speech model writes unless told another.
inline constexpr const char *kFixtureSentence = "Напомни завтра в десять позвонить в банк";

// A speech model in the published Whisper layout (config.json, tokenizer.json,
// model.safetensors; 30 s windows, 1501 timestamps) that writes `sentence`
// whatever the audio: the encoder's weights are zero, so the audio reaches
// nothing, and the decoder is a chain in which each token's embedding, through
// one feed-forward unit, points at the next token's. Greedy decoding gives
// <|0.00|>, the sentence, the latest time the audio allows, then the end.
// Each word becomes one token (a repeated word is spelt in two pieces); throws
// std::invalid_argument for a sentence it cannot spell so. About 300 KB.
void writeFixtureWhisper(const std::string &folder, const std::string &sentence = kFixtureSentence);

} // namespace dunmar::nn::test
