#pragma once

#include "voiceflow/VoiceTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dunmar {

namespace nn {
class WhisperEngine;
}

class SpeechModels;

// A streaming recogniser behind live recognition.
class LiveEngine
{
public:
    virtual ~LiveEngine() = default;
    virtual void start() = 0;
    virtual void feed(const float *samples, qsizetype count) = 0; // any thread
    // Ends the input; returns once the last pass is applied.
    virtual QCoro::Task<> finish() = 0;
    virtual void cancel() = 0;
    // Main thread: every confirmed piece so far, and the unconfirmed tail.
    std::function<void(const QList<LiveSegment> &, const QString &)> onUpdate;
    // Main thread: the engine cannot go on (it fell behind real time).
    std::function<void(const QString &)> onUnavailable;
};

// Live recognition while recording. With no engine (no speech model ready)
// or when the engine falls behind, it is unavailable (code 2) and the flow
// transcribes the file instead.
class LiveSpeech : public QObject
{
    Q_OBJECT
public:
    static constexpr int unavailableCode = 2;
    static QString unavailableText(); // "Распознавание речи недоступно"

    // The speech of a whole 16 kHz mono WAV file by file transcription, one
    // piece a word: its text trimmed, seconds from the file's start. None
    // when the file is not such a recording or the engine fails. Blocking:
    // off the main thread.
    static std::optional<QList<LiveSegment>> fileSegments(nn::WhisperEngine &engine, const QString &path,
                                                          bool english);
    // The same over samples the reader gives (16 kHz mono, read(path,
    // length, start) as file transcription asks), with the words as the
    // engine's prompt.
    using SampleReader = std::function<QVector<float>(const QString &path, double length, double start)>;
    static std::optional<QList<LiveSegment>> fileSegments(nn::WhisperEngine &engine, const SampleReader &read,
                                                          double duration, const QStringList &words, bool english);

    // Makes an engine for the words, or none when recognition is unavailable.
    using Factory = std::function<QCoro::Task<std::unique_ptr<LiveEngine>>(QStringList words)>;

    explicit LiveSpeech(QObject *parent = nullptr);
    ~LiveSpeech() override;

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    // Starts recognition; the reason it is unavailable, or none.
    QCoro::Task<std::optional<QString>> start(QStringList words);
    void feed(const float *samples, qsizetype count); // any thread
    QCoro::Task<> finish();
    void cancel();
    QList<LiveSegment> segments() const { return m_segments; }
    bool running() const;

    // Main thread, on every change of the recognised text.
    std::function<void(const QList<LiveSegment> &, const QString &)> onUpdate;
    // Main thread, when a running session stops being available.
    std::function<void(const QString &)> onUnavailable;

private:
    // The audio kept while the engine is made: two minutes at 16 kHz.
    static constexpr std::size_t pendingLimit = 120 * 16000;
    void dropPending();

    Factory m_factory;
    mutable std::mutex m_lock; // guards m_engine, m_starting and m_pending against feed()
    std::shared_ptr<LiveEngine> m_engine;
    // While the engine is made (a model still loading), the audio waits here
    // and goes in first once it runs: the recording's start is heard too.
    bool m_starting = false;
    std::vector<float> m_pending;
    QList<LiveSegment> m_segments;
    quint64 m_session = 0;
};

// The streaming mode of the Whisper engine as the live engine, once the
// speech model is ready (the engine is loaded and kept while recording).
LiveSpeech::Factory whisperLiveFactory(QPointer<SpeechModels> models, std::function<bool()> english);

} // namespace dunmar
