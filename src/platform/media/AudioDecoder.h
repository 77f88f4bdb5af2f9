#pragma once

#include <QString>
#include <QVector>

#include <memory>

namespace dunmar {

// Reads any audio file FFmpeg knows (wav, m4a, mp3, ogg …) as 16 kHz mono
// floats, resampled and mixed down, a block at a time.
class AudioDecoder
{
public:
    enum class Failure { None, Open, NoConverter };

    explicit AudioDecoder(const QString &path);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    Failure failure() const { return m_failure; }
    QString errorString() const { return m_error; }

    // Up to `frames` samples; fewer only at the end; empty at the end or
    // after a read error (then errorString() says why).
    QVector<float> read(qsizetype frames);

private:
    struct State;
    bool fill(qsizetype frames);

    std::unique_ptr<State> m_state;
    Failure m_failure = Failure::None;
    QString m_error;
};

} // namespace dunmar
