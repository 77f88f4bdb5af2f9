#pragma once

#include <QFile>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace dunmar {

// Recordings are RIFF WAVE files: 16 kHz, mono, 16-bit signed PCM, with a
// 44-byte header and the "data" chunk last.
namespace wav {
inline constexpr int sampleRate = 16000;
inline constexpr int headerBytes = 44;
QByteArray header(quint32 dataBytes);
} // namespace wav

// Writes a recording while it runs: every append lands on disk with the
// header's sizes patched to match, so the file reads as a whole recording at
// any moment, also after a crash. A failed write (disk full) leaves the file
// as it was before that write and the writer refuses further samples.
class WavWriter
{
public:
    // Creates the file (0600); check isOpen().
    explicit WavWriter(const QString &path);
    // Over a given file, opened here for writing (tests give one that fails).
    explicit WavWriter(std::unique_ptr<QFile> file);
    ~WavWriter(); // closes the file
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    bool isOpen() const { return m_open; }
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    qint64 frames() const { return m_dataBytes / 2; }
    double seconds() const { return double(frames()) / wav::sampleRate; }

    // Float samples in -1…1 (clipped), 16 kHz mono. False once writing failed.
    bool append(const float *samples, qsizetype count);

private:
    bool patchHeader();

    std::unique_ptr<QFile> m_file;
    qint64 m_dataBytes = 0;
    bool m_open = false;
    bool m_failed = false;
    QString m_error;
};

// What the header of a PCM WAV file says: its format and where the samples
// lie. Frames run from dataStart to the end of the file.
struct WavInfo
{
    int format = 0; // 1: integer PCM
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    qint64 dataStart = 0;
    qint64 frames = 0;
    bool isRecordingFormat() const { return format == 1 && channels == 1 && sampleRate == wav::sampleRate && bits == 16; }
};
// None when the file cannot be read or holds no "fmt " and "data" chunks
// within its first 4096 bytes.
std::optional<WavInfo> readWavInfo(const QString &path);

// Makes the header of a cut-off recording match its data. Returns the length
// in seconds, or none when the file is not a repairable WAV file.
std::optional<double> repairWavHeader(const QString &path);

// A window of samples as floats (channel 0 of a 16-bit PCM file), from
// `startSeconds`, at most `windowSeconds` long when given; empty on failure.
QVector<float> readWavSamples(const QString &path, std::optional<double> windowSeconds = std::nullopt,
                              double startSeconds = 0);

// Up to `count` frames from `startFrame` of a 16-bit PCM file (channel 0);
// empty past the end or on failure. The whole-file operations stream with it.
QVector<float> readWavFrames(const QString &path, qint64 startFrame, qint64 count);

} // namespace dunmar
