#pragma once

#include "platform/media/WavFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace dunmar::test {

// A 16 kHz mono WAV of square-wave stretches {seconds, amplitude 0..1}: a
// square wave's RMS is its amplitude, and nothing needs resampling.
inline bool writeStretchesWav(const QString &path, std::initializer_list<std::pair<double, double>> stretches)
{
    QByteArray pcm;
    for (const auto &[seconds, amplitude] : stretches) {
        const qint64 frames = qint64(std::llround(seconds * wav::sampleRate));
        const qint16 high = qint16(std::lround(amplitude * 32767));
        for (qint64 i = 0; i < frames; ++i) {
            const qint16 v = (i / 20) % 2 ? qint16(-high) : high; // 400 Hz
            pcm.append(char(v & 0xff));
            pcm.append(char((v >> 8) & 0xff));
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(wav::header(quint32(pcm.size())) + pcm) == wav::headerBytes + pcm.size();
}

} // namespace dunmar::test
