#pragma once

#include <cstddef>
#include <vector>

namespace dunmar::speech {

// Per-frame features of 16 kHz mono audio for telling voices apart: 25 ms
// frames every 10 ms (frame t centred on sample t × 160), each with its
// level, its cepstrum over a mel scale (the power spectra of nn::Spectrum)
// and its pitch.
struct SpeakerFrames
{
    static constexpr int kRate = 16000;
    static constexpr int kFrame = 400;    // 25 ms
    static constexpr int kHop = 160;      // 10 ms
    static constexpr int kCepstra = 19;   // coefficients 1..19, the level left out

    std::size_t count = 0;
    std::vector<float> levelDb;           // per frame, 10·log10 of the mean power
    std::vector<float> cepstra;           // count × kCepstra
    std::vector<float> pitch;             // log2 of the pitch in Hz, 0 when unvoiced

    const float *cepstrum(std::size_t frame) const { return cepstra.data() + frame * kCepstra; }
};

// Samples that are not finite count as silence; others are clipped to -1…1.
SpeakerFrames speakerFrames(const float *samples, std::size_t count);

} // namespace dunmar::speech
