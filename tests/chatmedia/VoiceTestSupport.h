#pragma once

#include "platform/media/AudioDecoder.h"
#include "platform/media/M4aWriter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>

#include <cmath>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace dunmar::test {

// Samples of the writer's input rate.
inline constexpr int voiceRate = M4aWriter::inputRate;
// One AAC frame (1024 samples at 22 050 Hz) in input samples, rounded up.
inline constexpr qsizetype aacFrame = (1024 * voiceRate + 22049) / 22050;

inline QVector<float> tone(int hz, double seconds, double amplitude = 0.3)
{
    QVector<float> s(qsizetype(std::llround(seconds * voiceRate)));
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = float(amplitude * std::sin(2 * M_PI * hz * double(i) / voiceRate));
    return s;
}

inline bool writeM4a(const QString &path, const QVector<float> &samples)
{
    M4aWriter out(path);
    return out.isOpen() && out.append(samples.constData(), samples.size()) && out.finish();
}

inline QVector<float> decodeAll(const QString &path)
{
    AudioDecoder in(path);
    QVector<float> all;
    for (;;) {
        const QVector<float> block = in.read(voiceRate);
        if (block.isEmpty())
            return all;
        all += block;
    }
}

// The amplitude of `hz` over samples [from, from + n) (a single DFT bin).
inline double toneAmplitude(const QVector<float> &s, qsizetype from, qsizetype n, int hz)
{
    double re = 0, im = 0;
    const double w = 2 * M_PI * hz / voiceRate;
    for (qsizetype k = 0; k < n && from + k < s.size(); ++k) {
        re += s[from + k] * std::cos(w * double(k));
        im -= s[from + k] * std::sin(w * double(k));
    }
    return 2 * std::hypot(re, im) / double(n);
}

struct StreamFormat {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int rate = 0;
    int channels = 0;
};

// The first audio stream's coding, read by FFmpeg.
inline std::optional<StreamFormat> streamFormat(const QString &path)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::optional<StreamFormat> result;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVCodecParameters *p = format->streams[index]->codecpar;
            result = StreamFormat{p->codec_id, p->sample_rate, p->ch_layout.nb_channels};
        }
    }
    avformat_close_input(&format);
    return result;
}

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace dunmar::test
