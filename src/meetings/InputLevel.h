#pragma once

#include <functional>
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QVector>

#include <cmath>

namespace dunmar {

// The input level of one buffer: rms in dBFS mapped so that -55 dB and below
// read 0 and -15 dB and above read 1.
inline float bufferLevel(const float *samples, qsizetype n)
{
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(samples[i]) * double(samples[i]);
    const double rms = std::max(n > 0 ? std::sqrt(sum / double(n)) : 0.00001, 0.00001);
    return float(std::clamp((20.0 * std::log10(rms) + 55.0) / 40.0, 0.0, 1.0));
}

// The smoothed level the meters show, moved 0.35 of the way per buffer.
class InputLevel
{
public:
    float feed(const float *samples, qsizetype n)
    {
        m_smoothed += (bufferLevel(samples, n) - m_smoothed) * 0.35f;
        return m_smoothed;
    }
    float value() const { return m_smoothed; }

private:
    float m_smoothed = 0;
};

// Turns input buffers of any sample format, rate and channel count into mono
// float samples at 16 kHz; keeps its state between buffers so consecutive
// buffers join without seams.
class SampleConverter
{
public:
    explicit SampleConverter(const QAudioFormat &input) : m_input(input) {}
    QVector<float> convert(const char *data, qsizetype bytes);
    QAudioFormat input() const { return m_input; }

private:
    QAudioFormat m_input;
    double m_position = 0; // where the next output sample falls, in input frames after m_last
    float m_last = 0;
    bool m_started = false;
};

// A capture's buffer handler that hands `sink` each buffer as mono 16 kHz
// floats; the converter is made from the first buffer's format, and again
// when the input changes to another format. Make a new one for every start,
// so a new take starts without the old one's state.
std::function<void(const QByteArray &, const QAudioFormat &)> convertingBuffers(std::function<void(const float *, qsizetype)> sink);

} // namespace dunmar
