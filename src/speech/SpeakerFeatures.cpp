#include "speech/SpeakerFeatures.h"

#include "platform/nn/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dunmar::speech {

namespace {

constexpr int kMel = 40;
constexpr std::size_t kChunkFrames = 6000; // one minute of frames at a time
constexpr int kHalf = SpeakerFrames::kFrame / 2;
// Pitch on the signal at 8 kHz: lags of 450 Hz down to 60 Hz.
constexpr int kPitchRate = SpeakerFrames::kRate / 2;
constexpr int kLagMin = kPitchRate / 450;
constexpr int kLagMax = kPitchRate / 60;
constexpr int kPitchWindow = SpeakerFrames::kFrame / 2 + kLagMax; // 25 ms plus the longest lag
constexpr float kVoicedCorrelation = 0.5f;

float clean(float s) { return std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f; }

// log2 of the pitch of `x` (kPitchWindow samples at 8 kHz), 0 when unvoiced.
float pitchOf(const float *x)
{
    constexpr int n = SpeakerFrames::kFrame / 2;
    double e0 = 0;
    for (int i = 0; i < n; ++i)
        e0 += double(x[i]) * x[i];
    if (e0 <= 1e-9)
        return 0;
    float best = 0;
    int bestLag = 0;
    for (int lag = kLagMin; lag <= kLagMax; ++lag) {
        float r = 0, e1 = 0;
        for (int i = 0; i < n; ++i) {
            r += x[i] * x[i + lag];
            e1 += x[i + lag] * x[i + lag];
        }
        if (e1 <= 0)
            continue;
        const float c = r / float(std::sqrt(e0 * e1));
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    if (best < kVoicedCorrelation || bestLag == 0)
        return 0;
    return float(std::log2(double(kPitchRate) / bestLag));
}

} // namespace

SpeakerFrames speakerFrames(const float *samples, std::size_t count)
{
    SpeakerFrames out;
    if (!samples || count < std::size_t(SpeakerFrames::kFrame))
        return out;
    nn::Spectrum spectrum(SpeakerFrames::kFrame, SpeakerFrames::kHop);
    out.count = std::size_t(spectrum.frameCount(count));
    out.levelDb.resize(out.count);
    out.cepstra.resize(out.count * SpeakerFrames::kCepstra);
    out.pitch.resize(out.count);

    static const std::vector<float> filters = nn::melFilters(SpeakerFrames::kRate, SpeakerFrames::kFrame, kMel);
    const int bins = spectrum.bins();
    // Each filter's bins with a weight, [first, second).
    std::vector<std::pair<int, int>> span(kMel, {0, 0});
    for (int m = 0; m < kMel; ++m) {
        const float *w = filters.data() + std::size_t(m) * std::size_t(bins);
        int first = 0, last = bins;
        while (first < bins && w[first] == 0.f)
            ++first;
        while (last > first && w[last - 1] == 0.f)
            --last;
        span[std::size_t(m)] = {first, last};
    }
    // DCT-II rows for coefficients 1..kCepstra.
    std::vector<float> dct(std::size_t(SpeakerFrames::kCepstra * kMel));
    for (int c = 0; c < SpeakerFrames::kCepstra; ++c)
        for (int m = 0; m < kMel; ++m)
            dct[std::size_t(c * kMel + m)] = float(std::cos(std::numbers::pi * (c + 1) * (m + 0.5) / kMel) * std::sqrt(2.0 / kMel));

    std::vector<float> buffer, power, decimated(kPitchWindow);
    std::vector<float> mel(kMel);
    for (std::size_t a = 0; a < out.count; a += kChunkFrames) {
        const std::size_t b = std::min(out.count, a + kChunkFrames);
        // The chunk's samples, cleaned, from two hops before its first frame,
        // so the spectrum's frames line up with the whole signal's.
        const std::size_t lead = a >= 2 ? 2 : a;
        const std::size_t from = (a - lead) * SpeakerFrames::kHop;
        const std::size_t to = std::min(count, (b - 1) * SpeakerFrames::kHop + kHalf + 2 * kLagMax + 2);
        buffer.resize(to - from);
        for (std::size_t i = from; i < to; ++i)
            buffer[i - from] = clean(samples[i]);
        const int frames = int(b - a);
        power.resize(std::size_t(frames) * std::size_t(bins));
        spectrum.power(buffer.data(), buffer.size(), int(lead), frames, power.data());

        for (int j = 0; j < frames; ++j) {
            const std::size_t f = a + std::size_t(j);
            const float *row = power.data() + std::size_t(j) * std::size_t(bins);
            // Level: the mean power of the 25 ms around the frame's centre.
            const long centre = long(f * SpeakerFrames::kHop) - long(from);
            const long first = std::max(0L, centre - kHalf);
            const long last = std::min(long(buffer.size()), centre + kHalf);
            double energy = 0;
            for (long i = first; i < last; ++i)
                energy += double(buffer[std::size_t(i)]) * buffer[std::size_t(i)];
            out.levelDb[f] = float(10.0 * std::log10(energy / SpeakerFrames::kFrame + 1e-12));

            for (int m = 0; m < kMel; ++m) {
                const float *w = filters.data() + std::size_t(m) * std::size_t(bins);
                float sum = 0;
                for (int k = span[std::size_t(m)].first; k < span[std::size_t(m)].second; ++k)
                    sum += w[k] * row[k];
                mel[std::size_t(m)] = float(std::log(sum + 1e-10));
            }
            float *cep = out.cepstra.data() + f * SpeakerFrames::kCepstra;
            for (int c = 0; c < SpeakerFrames::kCepstra; ++c) {
                double sum = 0;
                for (int m = 0; m < kMel; ++m)
                    sum += double(dct[std::size_t(c * kMel + m)]) * mel[std::size_t(m)];
                cep[c] = float(sum);
            }

            // Pitch every other frame; the frame between takes the one before.
            if (f % 2 == 1) {
                out.pitch[f] = out.pitch[f - 1];
                continue;
            }
            for (int i = 0; i < kPitchWindow; ++i) {
                const long s = first + 2 * i;
                decimated[std::size_t(i)] = s + 1 < long(buffer.size())
                    ? 0.5f * (buffer[std::size_t(s)] + buffer[std::size_t(s + 1)]) : 0.f;
            }
            out.pitch[f] = pitchOf(decimated.data());
        }
    }
    return out;
}

} // namespace dunmar::speech
