#pragma once

#include "voiceflow/LiveSpeech.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

// The microphone as the voice card hears it: no file, 16 kHz mono samples.
class EarInput
{
public:
    virtual ~EarInput() = default;
    // The failure's description, or none.
    virtual std::optional<QString> start() = 0;
    virtual void stop() = 0;
    std::function<void(const float *samples, qsizetype count)> onSamples; // capture thread
};

// The sound server's default input through a capture of its own.
std::unique_ptr<EarInput> makeMicrophoneInput();

// The voice card's short listening: its own input and its own live
// recogniser, never the voice flow's. Main thread only.
class VocabularyEar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(QString live READ live NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    using InputFactory = std::function<std::unique_ptr<EarInput>()>;

    struct Hooks {
        LiveSpeech::Factory engines;         // the recogniser's engine for the words
        InputFactory inputs;                 // a new microphone input
        std::function<bool()> modelReady;    // the speech model can listen
    };
    explicit VocabularyEar(Hooks hooks, QObject *parent = nullptr);
    ~VocabularyEar() override;

    bool listening() const { return m_listening; }
    QString live() const { return m_live; }
    QString error() const { return m_error; }
    // A start is waiting for its recogniser.
    bool starting() const { return m_starting; }
    // The last start was refused as the speech model is not ready.
    bool modelMissing() const { return m_modelMissing; }

    // Never fails to its caller: a failure lands in `error`.
    QCoro::Task<> start(QStringList words);
    // The spoken terms (possibly none).
    QCoro::Task<QStringList> stop();
    // Ends the listening at once; the text and the error stay.
    void cancel();
    // The error goes (the user took its offer).
    void clearError();

    static QString notReadyText(); // "Модель речи не скачана"

Q_SIGNALS:
    void changed();

private:
    void fail(const QString &reason);
    void drop();

    Hooks m_hooks;
    bool m_listening = false;
    bool m_starting = false;
    bool m_modelMissing = false;
    quint64 m_session = 0;
    QString m_live;
    QString m_error;
    std::unique_ptr<EarInput> m_input;
    std::unique_ptr<LiveSpeech> m_speech;
};

} // namespace dunmar
