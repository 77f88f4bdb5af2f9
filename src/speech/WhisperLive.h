#pragma once

#include "speech/WhisperTranscription.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dunmar {
class Timer;
}

namespace dunmar::speech {

// The local-agreement policy of streaming recognition: a word of the open
// stretch is confirmed once two consecutive passes agree on it (the same
// words from the start of the stretch, compared by their letters and digits
// in lower case). Confirmed words never change.
class LocalAgreement
{
public:
    // A pass's words over the open stretch (times on the recording's line).
    // Returns the words it confirmed.
    QList<Word> update(const QList<Word> &hypothesis);
    // Confirms every word of the last pass (the end of a recording, or a stretch at its limit).
    QList<Word> confirmAll();
    // The end of a recording read whole: its words replace every word so far.
    void settle(const QList<Word> &words);

    const QList<Word> &confirmed() const { return m_confirmed; }
    const QList<Word> &tentative() const { return m_previous; }
    double confirmedEnd() const { return m_confirmed.isEmpty() ? 0.0 : m_confirmed.back().end; }
    void reset();

private:
    QList<Word> m_confirmed;
    QList<Word> m_previous;
};

// Live recognition while recording: blocks of 16 kHz samples come in with
// feed(); every passInterval a worker re-decodes the open stretch since the
// last confirmed word (at most one window, leading silence skipped) and the
// agreement of two passes confirms words. When the audio no pass has taken in
// grows past maxLag seconds while a pass runs, recognition stops with
// unavailable(); a backlog that the running pass took in whole (the audio of
// a model still loading) is not behind.
//
// At the end a recording of at most settleSeconds is read whole the way file
// transcription reads it (levelled, cut by voice activity, with the options
// given here) and those words become the text: the live text of a finished
// recording is its file transcript. A longer one ends with a last pass over
// the open stretch, every word of it confirmed.
class WhisperLive : public QObject
{
    Q_OBJECT
public:
    static constexpr int unavailableCode = 2;
    static constexpr double settleSeconds = transcription::windowSeconds;

    WhisperLive(std::shared_ptr<nn::WhisperEngine> engine, nn::WhisperOptions options, QObject *parent = nullptr);
    ~WhisperLive() override;

    void setPassInterval(qint64 ms) { m_passInterval = ms; }
    void setMaxLag(double seconds) { m_maxLag = seconds; }

    void start();
    void feed(const float *samples, qsizetype count); // any thread
    // Stops the passes and reads the end (see above) on the calling thread.
    void finish();
    // The same on a worker: finished() follows on this object's thread once
    // the end is applied, or on the next turn after cancel() or start() drops it.
    void finishInBackground();
    void cancel();

    bool running() const { return m_running; }
    bool finishing() const { return m_finishing; }
    const QList<Word> &confirmed() const { return m_agreement.confirmed(); }
    QString volatileText() const;
    double audioSeconds() const;

    // One pass on the calling thread (what the worker runs), applied at once.
    void passNow();

    // Whether passes that have taken in audio up to `taken` lag too far behind `audio`.
    static bool fallenBehind(double audio, double taken, double maxLag) { return audio - taken > maxLag; }

Q_SIGNALS:
    void updated(const QList<dunmar::speech::Word> &confirmed, const QString &volatileText);
    void unavailable(int code, const QString &reason);
    void finished();

private:
    struct Stretch { std::vector<float> samples; double start = 0; double end = 0; };
    Stretch openStretch() const;
    static QList<Word> decode(const nn::WhisperEngine &engine, const nn::WhisperOptions &options, const Stretch &stretch);
    void apply(const Stretch &stretch, const QList<Word> &words, bool final);
    void tick();
    // The end of a recording: the whole of it, or the open stretch when it is longer than settleSeconds.
    struct Ending { Stretch stretch; bool whole = false; };
    void stopPasses();
    Ending ending() const;
    static QList<Word> readEnding(nn::WhisperEngine &engine, const nn::WhisperOptions &fileOptions,
                                  const nn::WhisperOptions &passOptions, const Ending &ending);
    void applyEnding(const Ending &ending, const std::optional<QList<Word>> &words);
    void endFinishing();

    std::shared_ptr<nn::WhisperEngine> m_engine;
    nn::WhisperOptions m_options;
    nn::WhisperOptions m_fileOptions; // as given: what reads a whole recording at the end
    mutable std::mutex m_audioLock;
    std::vector<float> m_audio;
    LocalAgreement m_agreement;
    Timer *m_timer = nullptr;
    qint64 m_passInterval = 1000;
    double m_maxLag = 4.0;
    double m_decodedUpTo = 0;
    double m_passUpTo = 0; // the end of the stretch the running pass decodes
    bool m_running = false;
    bool m_finishing = false;
    std::shared_ptr<std::atomic<bool>> m_passBusy = std::make_shared<std::atomic<bool>>(false);
    // Set when the running pass's result is no longer wanted: it ends at its next token.
    std::shared_ptr<std::atomic<bool>> m_passStop = std::make_shared<std::atomic<bool>>(false);
    void dropPass();
    quint64 m_generation = 0;
};

} // namespace dunmar::speech
