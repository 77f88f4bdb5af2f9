#include "platform/nn/Spectrum.h"

#include "platform/nn/Error.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dunmar::nn {

struct Spectrum::Fft
{
    kiss_fftr_cfg cfg = nullptr;
    std::vector<kiss_fft_cpx> out;
    ~Fft() { kiss_fftr_free(cfg); }
};

Spectrum::Spectrum(int nFft, int hop)
    : m_nFft(nFft), m_hop(hop), m_fft(std::make_unique<Fft>())
{
    if (nFft < 4 || nFft % 2 != 0 || hop < 1)
        throw Error("spectrum: the FFT length must be even and the hop positive");
    m_window.resize(std::size_t(nFft));
    for (int i = 0; i < nFft; ++i)
        m_window[std::size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / nFft));
    m_frame.resize(std::size_t(nFft));
    m_fft->cfg = kiss_fftr_alloc(nFft, 0, nullptr, nullptr);
    if (!m_fft->cfg)
        throw Error("spectrum: the FFT could not be set up");
    m_fft->out.resize(std::size_t(bins()));
}

Spectrum::~Spectrum() = default;

int Spectrum::frameCount(std::size_t count) const
{
    return count == 0 ? 0 : int(1 + count / std::size_t(m_hop));
}

void Spectrum::power(const float *samples, std::size_t count, int first, int frames, float *out)
{
    const long n = long(count);
    const long half = m_nFft / 2;
    // Reflection about the ends (no repeat of the edge sample); a signal
    // shorter than the pad reflects back and forth.
    const auto at = [&](long i) -> float {
        if (n == 1)
            return samples[0];
        const long period = 2 * (n - 1);
        i %= period;
        if (i < 0)
            i += period;
        return samples[i < n ? i : period - i];
    };
    for (int f = 0; f < frames; ++f) {
        const long start = long(first + f) * m_hop - half;
        if (start >= 0 && start + m_nFft <= n) {
            for (int i = 0; i < m_nFft; ++i)
                m_frame[std::size_t(i)] = samples[start + i] * m_window[std::size_t(i)];
        } else {
            for (int i = 0; i < m_nFft; ++i)
                m_frame[std::size_t(i)] = (n > 0 ? at(start + i) : 0.0f) * m_window[std::size_t(i)];
        }
        kiss_fftr(m_fft->cfg, m_frame.data(), m_fft->out.data());
        float *row = out + std::size_t(f) * std::size_t(bins());
        for (int k = 0; k < bins(); ++k) {
            const auto &c = m_fft->out[std::size_t(k)];
            row[k] = c.r * c.r + c.i * c.i;
        }
    }
}

namespace {

double hzToMel(double hz)
{
    const double step = 200.0 / 3;
    if (hz < 1000)
        return hz / step;
    return 1000 / step + std::log(hz / 1000) / (std::log(6.4) / 27);
}

double melToHz(double mel)
{
    const double step = 200.0 / 3;
    const double logStart = 1000 / step;
    if (mel < logStart)
        return mel * step;
    return 1000 * std::exp((std::log(6.4) / 27) * (mel - logStart));
}

} // namespace

std::vector<float> melFilters(int sampleRate, int nFft, int nMels)
{
    const int bins = nFft / 2 + 1;
    std::vector<double> edges(std::size_t(nMels + 2));
    const double top = hzToMel(sampleRate / 2.0);
    for (int i = 0; i < nMels + 2; ++i)
        edges[std::size_t(i)] = melToHz(top * i / (nMels + 1));
    std::vector<float> w(std::size_t(nMels) * std::size_t(bins));
    for (int m = 0; m < nMels; ++m) {
        const double lo = edges[std::size_t(m)], mid = edges[std::size_t(m + 1)], hi = edges[std::size_t(m + 2)];
        const double norm = 2.0 / (hi - lo);
        for (int k = 0; k < bins; ++k) {
            const double f = double(k) * sampleRate / nFft;
            const double rise = (f - lo) / (mid - lo);
            const double fall = (hi - f) / (hi - mid);
            w[std::size_t(m) * std::size_t(bins) + std::size_t(k)] = float(std::max(0.0, std::min(rise, fall)) * norm);
        }
    }
    return w;
}

std::vector<float> logMelFeatures(const float *samples, std::size_t count, int nMels, int frames)
{
    const std::size_t length = std::size_t(frames) * kMelHop;
    std::vector<float> signal(length, 0.0f);
    std::copy_n(samples, std::min(count, length), signal.begin());

    static thread_local std::unique_ptr<Spectrum> spectrum;
    if (!spectrum)
        spectrum = std::make_unique<Spectrum>(kMelFft, kMelHop);
    static thread_local std::vector<float> filters;
    static thread_local int filterMels = 0;
    if (filterMels != nMels) {
        filters = melFilters(kSpeechSampleRate, kMelFft, nMels);
        filterMels = nMels;
    }
    const int bins = spectrum->bins();
    std::vector<float> power(std::size_t(frames) * std::size_t(bins));
    spectrum->power(signal.data(), signal.size(), 0, frames, power.data());

    std::vector<float> out(std::size_t(nMels) * std::size_t(frames));
    float peak = -1e30f;
    for (int t = 0; t < frames; ++t) {
        const float *p = power.data() + std::size_t(t) * std::size_t(bins);
        for (int m = 0; m < nMels; ++m) {
            const float *f = filters.data() + std::size_t(m) * std::size_t(bins);
            float s = 0;
            for (int k = 0; k < bins; ++k)
                s += f[k] * p[k];
            const float v = std::log10(std::max(s, 1e-10f));
            out[std::size_t(m) * std::size_t(frames) + std::size_t(t)] = v;
            peak = std::max(peak, v);
        }
    }
    for (float &v : out)
        v = (std::max(v, peak - 8.0f) + 4.0f) / 4.0f;
    return out;
}

} // namespace dunmar::nn
