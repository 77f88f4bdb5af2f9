#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

namespace dunmar::chatmedia {

// Plays 16 kHz mono speech faster while keeping its pitch (WSOLA): 24-ms
// Hann windows laid at a fixed 12-ms hop of output, each taken from the input
// near its place at the rate, moved by up to 8 ms to where it best matches
// what the previous window leads into. At rate 1 the samples pass unchanged.
// The rate may change between reads; the sound goes on without a seam.
class TimeStretch
{
public:
    static constexpr qsizetype window = 384;
    static constexpr qsizetype hop = window / 2;
    static constexpr qsizetype reach = 128;

    explicit TimeStretch(std::span<const float> input = {});

    void setRate(double rate) { m_rate = rate > 0 ? rate : 1.0; }
    double rate() const { return m_rate; }
    // The input sample the output has reached.
    qsizetype position() const { return m_next; }
    qsizetype size() const { return qsizetype(m_input.size()); }
    void seek(qsizetype sample);
    bool atEnd() const { return m_next >= size() && m_readyAt >= qsizetype(m_ready.size()); }
    // Up to n samples; fewer only at the end.
    qsizetype read(float *out, qsizetype n);

private:
    void addWindow();
    qsizetype bestStart(qsizetype from, qsizetype to) const;

    std::span<const float> m_input;
    double m_rate = 1.0;
    qsizetype m_next = 0; // where the last window leads on to
    double m_aim = 0;     // where the next window belongs at the rate
    std::vector<float> m_ready;
    qsizetype m_readyAt = 0;
};

// The whole input at the rate, as one TimeStretch reads it.
std::vector<float> timeStretch(std::span<const float> input, double rate);

} // namespace dunmar::chatmedia
