#pragma once

#include <QString>

#include <memory>

namespace dunmar {

// Writes 16 kHz mono float samples as AAC in an .m4a file (22 050 Hz mono,
// about 32 kbit/s) through FFmpeg. The file is whole only after finish().
class M4aWriter
{
public:
    static constexpr int inputRate = 16000;
    static constexpr int fileRate = 22050;

    explicit M4aWriter(const QString &path);
    ~M4aWriter();
    M4aWriter(const M4aWriter &) = delete;
    M4aWriter &operator=(const M4aWriter &) = delete;

    bool isOpen() const { return m_state != nullptr; }
    QString errorString() const { return m_error; }

    bool append(const float *samples, qsizetype count);
    // Flushes the encoder and writes the index; false when that failed.
    bool finish();
    // The length of what was appended.
    double seconds() const { return double(m_frames) / inputRate; }

private:
    struct State;
    bool fail(const QString &what, int code);
    bool encodeReady(bool last);
    bool drain();

    std::unique_ptr<State> m_state;
    QString m_error;
    qint64 m_frames = 0;
};

} // namespace dunmar
