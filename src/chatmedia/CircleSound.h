#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <vector>

struct SwrContext;

namespace dunmar::chatmedia {

// The microphone's buffers as mono 48 kHz floats, whatever the input's
// format; made again when the format changes.
class CircleSound
{
public:
    CircleSound() = default;
    ~CircleSound();
    CircleSound(const CircleSound &) = delete;
    CircleSound &operator=(const CircleSound &) = delete;

    // The samples of one buffer; empty for a format it cannot read.
    const std::vector<float> &convert(const QByteArray &data, const QAudioFormat &format);

private:
    SwrContext *m_swr = nullptr;
    QAudioFormat m_format;
    std::vector<float> m_out;
};

} // namespace dunmar::chatmedia
