#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace dunmar::nn {

// Short-time power spectra of a mono signal: a periodic Hann window of nFft
// samples every `hop` samples, the signal reflect-padded by nFft/2 at both
// ends (so frame t is centred on sample t × hop). One frame holds nFft/2 + 1
// bins of |X|². Not thread-safe; one per thread.
class Spectrum
{
public:
    Spectrum(int nFft, int hop);
    ~Spectrum();
    Spectrum(const Spectrum &) = delete;
    Spectrum &operator=(const Spectrum &) = delete;

    int nFft() const { return m_nFft; }
    int hop() const { return m_hop; }
    int bins() const { return m_nFft / 2 + 1; }
    // 1 + count / hop frames (none for an empty signal).
    int frameCount(std::size_t count) const;
    // Frames [first, first + frames) into out (frames × bins, row per frame).
    void power(const float *samples, std::size_t count, int first, int frames, float *out);

private:
    struct Fft;
    int m_nFft;
    int m_hop;
    std::vector<float> m_window;
    std::vector<float> m_frame;
    std::unique_ptr<Fft> m_fft;
};

// Triangular mel filters on the Slaney scale (linear below 1 kHz, logarithmic
// above), each scaled to unit area: nMels rows of nFft/2 + 1 weights.
std::vector<float> melFilters(int sampleRate, int nFft, int nMels);

// The speech model's input features: the log10 mel power of 16 kHz samples
// (n_fft 400, hop 160), floored at 1e-10 and at 8 below the largest value,
// then mapped by (x + 4) / 4. Exactly `frames` columns: the signal is cut or
// padded with zeros to frames × 160 samples, and the last spectrum frame is
// dropped. Output is nMels rows × frames.
std::vector<float> logMelFeatures(const float *samples, std::size_t count, int nMels, int frames);

constexpr int kSpeechSampleRate = 16000;
constexpr int kMelFft = 400;
constexpr int kMelHop = 160;

} // namespace dunmar::nn
