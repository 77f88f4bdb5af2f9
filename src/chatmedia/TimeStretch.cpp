#include "chatmedia/TimeStretch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace dunmar::chatmedia {

namespace {

// The rising half of a periodic Hann window; the falling half is 1 minus it,
// so two halves laid over each other add up to exactly one.
const std::array<float, TimeStretch::hop> &risingHalf()
{
    static const auto half = [] {
        std::array<float, TimeStretch::hop> w{};
        for (qsizetype i = 0; i < TimeStretch::hop; ++i)
            w[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(TimeStretch::window)));
        return w;
    }();
    return half;
}

} // namespace

TimeStretch::TimeStretch(std::span<const float> input) : m_input(input) {}

void TimeStretch::seek(qsizetype sample)
{
    m_next = std::clamp<qsizetype>(sample, 0, size());
    m_aim = double(m_next);
    m_ready.clear();
    m_readyAt = 0;
}

qsizetype TimeStretch::read(float *out, qsizetype n)
{
    qsizetype written = 0;
    while (written < n) {
        if (m_readyAt < qsizetype(m_ready.size())) {
            const qsizetype take = std::min(n - written, qsizetype(m_ready.size()) - m_readyAt);
            std::copy_n(m_ready.begin() + m_readyAt, take, out + written);
            m_readyAt += take;
            written += take;
            continue;
        }
        if (m_next >= size())
            break;
        if (m_rate == 1.0) {
            const qsizetype take = std::min(n - written, size() - m_next);
            std::copy_n(m_input.begin() + m_next, take, out + written);
            m_next += take;
            m_aim = double(m_next);
            written += take;
            continue;
        }
        addWindow();
    }
    return written;
}

// One hop of output: the fall of the window that leads on from m_next over
// the rise of the best-matching window near m_aim.
void TimeStretch::addWindow()
{
    m_ready.clear();
    m_readyAt = 0;
    const qsizetype aim = qsizetype(std::llround(m_aim));
    const qsizetype from = std::max<qsizetype>(0, aim - reach);
    const qsizetype to = std::min(aim + reach, size() - hop);
    if (m_next + hop > size() || from > to) {
        // Too little input left for a window: the rest as it is.
        m_ready.assign(m_input.begin() + m_next, m_input.end());
        m_next = size();
        return;
    }
    const qsizetype start = bestStart(from, to);
    const auto &rise = risingHalf();
    m_ready.resize(size_t(hop));
    for (qsizetype i = 0; i < hop; ++i) {
        const float r = rise[size_t(i)];
        m_ready[size_t(i)] = (1.0f - r) * m_input[size_t(m_next + i)] + r * m_input[size_t(start + i)];
    }
    m_next = start + hop;
    m_aim += double(hop) * m_rate;
}

// The start in [from, to] whose hop of samples best matches, by normalised
// correlation, the hop that follows m_next.
qsizetype TimeStretch::bestStart(qsizetype from, qsizetype to) const
{
    const float *lead = m_input.data() + m_next;
    qsizetype best = from;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (qsizetype start = from; start <= to; ++start) {
        const float *candidate = m_input.data() + start;
        double dot = 0;
        double energy = 0;
        for (qsizetype i = 0; i < hop; ++i) {
            dot += double(lead[i]) * candidate[i];
            energy += double(candidate[i]) * candidate[i];
        }
        const double score = dot / std::sqrt(energy + 1e-9);
        if (score > bestScore) {
            bestScore = score;
            best = start;
        }
    }
    return best;
}

std::vector<float> timeStretch(std::span<const float> input, double rate)
{
    TimeStretch stretch(input);
    stretch.setRate(rate);
    std::vector<float> out;
    std::array<float, 4096> block{};
    for (;;) {
        const qsizetype got = stretch.read(block.data(), qsizetype(block.size()));
        if (got == 0)
            break;
        out.insert(out.end(), block.begin(), block.begin() + got);
    }
    return out;
}

} // namespace dunmar::chatmedia
