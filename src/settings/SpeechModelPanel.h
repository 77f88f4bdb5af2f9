#pragma once

#include "kit/SpeechModelOffer.h"
#include "speech/SpeechModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The settings row's line for the speech model's state.
QString speechModelSummary(const SpeechModelState &state);

// What one model row of the recognition page shows and does: the speech
// model ("Речь") or the speaker model ("Голоса"), its state, the percentage
// and bar while a download runs or is paused, and the one action. A start,
// resume or "Сейчас" of the speech model off an unmetered network first asks
// whether to spend the mobile traffic, naming the size the hub lists; the
// answer starts the download with the mobile network allowed, or leaves the
// row as it was. The speaker model needs no download: it is made ready as
// soon as its row has the models, and never asks.
class SpeechModelPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *models READ modelsObject WRITE setModelsObject NOTIFY changed)
    Q_PROPERTY(Model model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(Action action READ action NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    // The mobile-network question is open.
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
    Q_PROPERTY(QString questionTitle READ questionTitle NOTIFY changed)
    Q_PROPERTY(QString questionMessage READ questionMessage CONSTANT)
public:
    enum class Model { Whisper, Voices };
    Q_ENUM(Model)
    enum class Action { None, Start, Now, Pause, Resume };
    Q_ENUM(Action)

    explicit SpeechModelPanel(QObject *parent = nullptr);

    QObject *modelsObject() const { return m_models; }
    void setModelsObject(QObject *models);
    void setModels(SpeechModels *models);
    Model model() const { return m_model; }
    void setModel(Model model);

    QString symbol() const;
    QString title() const;
    QString subtitle() const;
    QString stateText() const { return stateText(state()); }
    bool showsProgress() const;
    double progress() const { return state().progress; }
    // The whole percent reached, truncated: 0.427 gives "42%".
    QString percentText() const { return percentText(state().progress); }
    Action action() const { return action(m_model, state()); }
    QString actionText() const { return actionText(m_model, state()); }
    bool asking() const { return m_asking; }
    QString questionTitle() const { return questionTitle(m_model, bytes()); }
    static QString questionMessage();

    static QString stateText(const SpeechModelState &state);
    static QString percentText(double progress);
    // The speaker model's download cannot be paused.
    static Action action(Model model, const SpeechModelState &state);
    static QString actionText(Model model, const SpeechModelState &state);
    // The question names the listed size; without one, the model.
    static QString questionTitle(Model model, std::optional<qint64> bytes);
    static QString subtitle(Model model, std::optional<qint64> bytes);

    // Does the action of the state. Start, "Сейчас" and resume download at
    // once over an unmetered network, else open the question; pause keeps
    // what has arrived.
    Q_INVOKABLE void act();
    // The speech model's size from the hub's listing, while it is not known
    // (the page asks when it opens).
    Q_INVOKABLE void learnSize();
    // The question's answers: "Скачать" starts the download with the mobile
    // network allowed; "Подождать Wi‑Fi" only closes it.
    Q_INVOKABLE void downloadOverMobile();
    Q_INVOKABLE void waitForWiFi();

Q_SIGNALS:
    void changed();
    void askingChanged();

private:
    SpeechModelState state() const;
    std::optional<qint64> bytes() const;
    void watch();
    void download(bool cellular);
    void setAsking(bool asking);

    QPointer<SpeechModels> m_models;
    Model m_model = Model::Whisper;
    bool m_asking = false;
    QMetaObject::Connection m_watch;
    QMetaObject::Connection m_sizeWatch;
};

} // namespace dunmar
