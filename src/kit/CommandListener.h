#pragma once

#include "kit/CommandRecogniser.h"
#include "kit/Navigation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include <qcorotask.h>

namespace dunmar {

class Timer;

// Captures one spoken command: the words as they come, the input level, and
// the heard text handed over once, when the speaker has paused 1.6 s after
// words (1.6 s without new words and without voice), after 20 s in all,
// after 8 s without words, on a final result or a recognition error, or when
// the owner calls finish(). The newest start wins. The 8 s count from the
// last voice on the input, or from the moment the recogniser's model finished
// loading: a recogniser behind the speaker has words to come. After a pause
// or the 20 s, a recogniser that settles reads the rest of the capture first
// (its final result, at most 15 s later).
class CommandListener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // With the error that the speech model is missing: the offer of its
    // download ("Скачать модель речи · 1,6 ГБ"), else empty.
    Q_PROPERTY(QString modelOffer READ modelOffer NOTIFY errorChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
public:
    static constexpr qsizetype maxHints = 80;
    static constexpr qint64 checkMs = 250;
    static constexpr qint64 silenceMs = 1600;
    static constexpr qint64 nothingMs = 8000;
    static constexpr qint64 totalMs = 20000;
    static constexpr qint64 settleMs = 15000;
    // An input level at or above this is someone speaking.
    static constexpr double voiceLevel = 0.15;

    // With the program's recogniser.
    explicit CommandListener(QObject *parent = nullptr);
    explicit CommandListener(std::shared_ptr<CommandRecogniser> recogniser, QObject *parent = nullptr);
    ~CommandListener() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool listening() const { return m_listening; }
    QString error() const { return m_error; }
    void clearError() { setError({}); }
    QString modelOffer() const { return m_modelOffer; }
    double level() const { return m_level; }
    QString committed() const { return m_committed; }
    QString current() const { return m_current; }
    quint64 generation() const { return m_generation; }
    // Makes a start that has not reached capture yet give up.
    void bumpGeneration() { ++m_generation; }

    // The recognition locale: "en-US" in English, else "ru-RU".
    static QString locale();

    // Receives the final text; also sent as finished().
    std::function<void(const QString &)> onFinish;

    QCoro::Task<> start(QStringList hints);
    // For QML and callers that do not wait.
    Q_INVOKABLE void begin(const QStringList &hints);
    Q_INVOKABLE void finish();
    Q_INVOKABLE void stop(bool deactivate = true);
    // The offer taken while the model is missing: its download starts and,
    // with a navigation, its page opens.
    Q_INVOKABLE void takeModelOffer(dunmar::Navigation *nav = nullptr);

    // Applies one result of the running capture.
    void handle(const CommandRecogniser::Result &result);

Q_SIGNALS:
    void textChanged();
    void listeningChanged();
    void errorChanged();
    void levelChanged();
    void finished(const QString &text);

private:
    void setListening(bool on);
    void setError(const QString &error, const QString &offer = {});
    // The recogniser's missing model as the error, else `otherwise`.
    void setUnavailable(const QString &otherwise);
    void setLevel(double level);
    void watch();
    void settleOrFinish();

    std::shared_ptr<CommandRecogniser> m_recogniser;
    QString m_text;
    bool m_listening = false;
    QString m_error;
    QString m_modelOffer;
    double m_level = 0;
    quint64 m_generation = 0;
    quint64 m_run = 0; // the token of the capture that listens
    QString m_committed;
    QString m_current;
    qint64 m_lastChange = 0; // monotonic ms
    qint64 m_started = 0;
    qint64 m_lastVoice = 0;
    qint64 m_settling = 0; // when the recogniser began reading the rest, 0 before
    Timer *m_watcher = nullptr; // child
};

} // namespace dunmar
