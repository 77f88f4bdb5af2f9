#pragma once

#include <cstdint>
#include <string>

namespace dunmar::nn::test {

// The shape of a generated Whisper: the published layout at tiny sizes.
// A window is 2 × sourcePositions mel frames (1 s with the defaults).
struct TinyWhisperSpec
{
    int mels = 128;
    int width = 32;
    int heads = 4;
    int encoderLayers = 2;
    int decoderLayers = 2;
    int ffn = 64;
    int sourcePositions = 50;
    int targetPositions = 96;
    float scale = 0.25f;       // spread of the random weights
    std::uint32_t seed = 1;
    // The same fp16 values stored as float32, as whisper-tiny publishes them;
    // the tensor offHalf names then has one value that no fp16 holds.
    bool float32 = false;
    std::string offHalf;
};

// The tiny tokeniser: ids 0–255 the byte characters, 256 "Ġt", 257 "he",
// 258 "Ġthe", 259 "д" (UTF-8 bytes merged), then the special tokens below
// and the timestamps <|0.00|> … <|1.00|> in steps of 0.02.
enum TinyWhisperToken {
    kTwEndOfText = 260, kTwStart, kTwEn, kTwRu, kTwTranslate, kTwTranscribe, kTwStartOfLm, kTwPrev,
    kTwNoSpeech, kTwNoTimestamps, kTwTimeBegin,
    kTwVocab = kTwTimeBegin + 51,
};

std::string tinyWhisperTokenizerJson();
std::string tinyWhisperConfigJson(const TinyWhisperSpec &spec);
// Writes config.json, generation_config.json, tokenizer.json and
// model.safetensors (fp16 random weights, or float32 ones) into `folder`.
void writeTinyWhisper(const std::string &folder, const TinyWhisperSpec &spec);

// Nearest fp16 of a float.
std::uint16_t floatToHalf(float v);

} // namespace dunmar::nn::test
