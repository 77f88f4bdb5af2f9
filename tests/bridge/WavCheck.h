#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>

namespace dunmar::test {

// A WAV track read back the plain way, header checked field by field.
struct WavRead
{
    bool valid = false;       // RIFF/WAVE, PCM, 16 kHz, mono, 16-bit, sizes match the file
    QVector<int16_t> samples;
};

WavRead readWav(const QByteArray &bytes);
double rms(const int16_t *p, int n);
// Sign changes per second over n samples at 16 kHz, halved: the frequency.
double zeroCrossingHz(const int16_t *p, int n);

} // namespace dunmar::test
