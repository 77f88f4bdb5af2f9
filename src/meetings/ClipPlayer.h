#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar {

class Timer;

// Where a clip's samples go: the sound server's default output, or a
// recording stand-in in tests. finished is called once the samples ran out.
class ClipOutput
{
public:
    virtual ~ClipOutput() = default;
    // 16 kHz mono 16-bit samples; false with an error text when it cannot play.
    virtual bool start(const QByteArray &samples, QString *error) = 0;
    virtual void stop() = 0;
    std::function<void()> finished;
    // Called once the output really starts playing, which can be well after
    // `start` on a busy machine.
    std::function<void()> begun;
};

// Plays one stretch of a recording, one second early; one player for every
// screen, so a new clip stops the one before. `playing` names the clip.
class ClipPlayer : public QObject
{
    Q_OBJECT
public:
    explicit ClipPlayer(std::unique_ptr<ClipOutput> output = {}, QObject *parent = nullptr);
    ~ClipPlayer() override;

    static ClipPlayer &shared();

    std::optional<QUuid> playing() const { return m_playing; }
    // Plays the stretch, or stops it when this clip is playing. False when
    // the recording could not be played (the log has the reason). A file
    // other than WAV is decoded off the main thread: `playing` names the
    // clip at once, and `failed` says when it then cannot play.
    bool play(const QUuid &clip, const QString &file, double start, std::optional<double> end = std::nullopt);
    void stop();

Q_SIGNALS:
    void playingChanged();
    void failed(const QUuid &clip);

private:
    void setPlaying(std::optional<QUuid> id);
    bool startSamples(const QUuid &clip, const QByteArray &samples, std::optional<double> length);

    std::unique_ptr<ClipOutput> m_output;
    std::optional<QUuid> m_playing;
    Timer *m_stopper = nullptr; // child
    int m_run = 0;              // a decoded clip that comes back after a newer play or stop is dropped
};

} // namespace dunmar
