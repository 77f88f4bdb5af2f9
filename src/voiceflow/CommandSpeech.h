#pragma once

#include "kit/CommandRecogniser.h"
#include "meetings/AudioCapture.h"
#include "voiceflow/LiveSpeech.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace dunmar {

class SpeechModels;

// The command listener's recogniser: the microphone through AudioCapture
// (16 kHz mono, the level of every 1024 frames), recognised by the streaming
// mode of the Whisper engine with the hints as its prompt. Capture begins at
// once; its audio waits while the model loads. A result is reported only
// when the words changed. Unavailable until the speech model is ready.
class CommandSpeech final : public CommandRecogniser
{
public:
    static constexpr qsizetype levelFrames = 1024;

    // Starts a capture (the real microphone by default; tests arm and tap it).
    using StartCapture = std::function<std::optional<AudioCapture::Failure>(AudioCapture &)>;

    // The live engines for a start, in English or not.
    using Engines = std::function<LiveSpeech::Factory(bool english)>;

    CommandSpeech(std::function<bool()> ready, Engines engines, StartCapture startCapture = {});
    ~CommandSpeech() override;

    // The program's: ready and loaded through the speech models.
    static std::shared_ptr<CommandRecogniser> forModels(QPointer<SpeechModels> models);

    bool available(const QString &locale) const override;
    QCoro::Task<std::optional<Failure>> start(quint64 token, QString locale, QStringList hints, LevelSink level,
                                              ResultSink result) override;
    bool loading(quint64 token) const override;
    // Stops the microphone and lets the live engine read the rest (its last
    // pass), then gives the words as the final result.
    bool settle(quint64 token) override;
    void stop(quint64 token, bool deactivate) override;
    std::optional<SpeechModelOffer> missingModel() const override { return m_missing ? m_missing() : std::nullopt; }
    void fetchModel() override
    {
        if (m_fetch)
            m_fetch();
    }
    // What missingModel() and fetchModel() answer.
    void setModelOffer(std::function<std::optional<SpeechModelOffer>()> missing, std::function<void()> fetch)
    {
        m_missing = std::move(missing);
        m_fetch = std::move(fetch);
    }

    // The capture of the running token (tests tap it), or none.
    AudioCapture *capture() const;

private:
    struct Run;
    void end();

    std::function<bool()> m_ready;
    std::function<std::optional<SpeechModelOffer>()> m_missing;
    std::function<void()> m_fetch;
    Engines m_engines;
    StartCapture m_startCapture;
    std::shared_ptr<Run> m_run;
};

} // namespace dunmar
