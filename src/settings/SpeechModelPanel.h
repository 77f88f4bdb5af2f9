#pragma once

#include "speech/SpeechModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The settings row's line for the speech model's state.
QString speechModelSummary(const SpeechModelState &state);

// What the speech model's part of the recognition page shows and does: the
// state line, the percentage and bar while a download runs or is paused,
// and the one action (start, pause, resume, try again).
class SpeechModelPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *models READ modelsObject WRITE setModelsObject NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(Action action READ action NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
public:
    enum class Action { None, Start, Pause, Resume };
    Q_ENUM(Action)

    explicit SpeechModelPanel(QObject *parent = nullptr);

    QObject *modelsObject() const { return m_models; }
    void setModelsObject(QObject *models);
    void setModels(SpeechModels *models);

    QString title() const;
    QString subtitle() const;
    QString stateText() const { return stateText(state()); }
    bool showsProgress() const;
    double progress() const { return state().progress; }
    // The whole percent reached, truncated: 0.427 gives "42%".
    QString percentText() const { return percentText(state().progress); }
    Action action() const { return action(state()); }
    QString actionText() const { return actionText(state()); }

    static QString stateText(const SpeechModelState &state);
    static QString percentText(double progress);
    static Action action(const SpeechModelState &state);
    static QString actionText(const SpeechModelState &state);

    // Does the action of the state: start and resume fetch over an
    // unmetered network only; pause keeps what has arrived.
    Q_INVOKABLE void act();

Q_SIGNALS:
    void changed();

private:
    SpeechModelState state() const { return m_models ? m_models->whisper() : SpeechModelState::missing(); }

    QPointer<SpeechModels> m_models;
    QMetaObject::Connection m_watch;
};

} // namespace dunmar
