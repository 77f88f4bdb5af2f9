#pragma once

#include "platform/nn/whisper/WhisperEngine.h"

#include <string>
#include <vector>

namespace dunmar::nn::test {

// The samples of a 16-bit mono WAV file as the references write them; none
// when it cannot be read.
std::vector<float> readReferenceWav(const std::string &path);

// Greedy decoding as the reference runs it: no fallbacks, no thresholds,
// time stamps on, the first blank held back.
WhisperOptions referenceGreedy(const std::string &language);

// A reference's token sequence without its prompt (start, language, task)
// and its closing end of text: what the engine's segments hold.
std::vector<int> withoutPromptAndEnd(std::vector<int> tokens, int endOfText);

} // namespace dunmar::nn::test
