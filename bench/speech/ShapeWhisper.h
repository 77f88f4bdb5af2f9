#pragma once

#include <filesystem>

namespace dunmar::speech::bench {

// The large-v3-turbo shape.
struct Shape
{
    int mels = 128, d = 1280, encoderLayers = 32, heads = 20, ffn = 5120, decoderLayers = 4, vocab = 51866;
    int source = 1500, target = 448;
};

// Multiply-adds × 2 of the encoder on one window: the two convolutions, the
// projections and products of attention, and the feed-forward layers.
double encoderFlops(const Shape &s);

// A model folder of the shape with random fp16 weights (config.json,
// model.safetensors and a tokenizer.json in the published layout of 51 866
// tokens), under WHISPER_BENCH_DIR or the temp folder; ~1.6 GB.
std::filesystem::path writeShapeModel(const Shape &s);

} // namespace dunmar::speech::bench
