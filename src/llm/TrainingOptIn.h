#pragma once

#include "llm/Training.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace dunmar {

class SettingsSuite;

// The words of the training card.
namespace training {
// "пример", "примера" or "примеров" after n.
QString examplesWord(qint64 n, bool english);
// "От вас — N <word>. Спасибо!" while training is on and something was sent; else empty.
QString thanksLine(bool enabled, qint64 sent, bool english);
// The statistics block: "N из M", the bar value and the note under it.
QString statsCount(qint64 collected, qint64 goal);
double statsBar(qint64 collected, qint64 goal);
QString statsNote(qint64 collected, qint64 goal);
inline constexpr const char *kAskedKey = "trainAsked";
} // namespace training

// What the one-time training question shows and does. `answered` is empty
// until the user answers; joining calls onAnswer 0.9 s later on the clock,
// declining at once. Both answers set "trainAsked".
class TrainingAskState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::Training *training READ training WRITE setTraining NOTIFY changed)
    Q_PROPERTY(bool inTour READ inTour WRITE setInTour NOTIFY changed)
    Q_PROPERTY(bool mascotShown READ mascotShown WRITE setMascotShown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString mood READ mood NOTIFY changed)
    Q_PROPERTY(QString joinCaption READ joinCaption NOTIFY changed)
    Q_PROPERTY(bool joinEnabled READ joinEnabled NOTIFY changed)
    Q_PROPERTY(bool declineShown READ declineShown NOTIFY changed)
    Q_PROPERTY(bool buttonsShown READ buttonsShown NOTIFY changed)
public:
    struct Inputs {
        SettingsSuite *settings = nullptr;
        std::function<bool()> enabled;       // training is on
        std::function<void(bool)> setEnabled;
        bool mascotShown = true;
        bool inTour = false;
        std::function<void()> onAnswer;
    };
    static constexpr qint64 kJoinCloseMs = 900;

    explicit TrainingAskState(Inputs inputs, QObject *parent = nullptr);
    // For QML: over the standard settings and a training consent; answering
    // emits answerGiven.
    explicit TrainingAskState(QObject *parent = nullptr);

    Training *training() const { return m_training; }
    void setTraining(Training *training);
    bool inTour() const { return m_inputs.inTour; }
    void setInTour(bool inTour);
    bool mascotShown() const { return m_inputs.mascotShown; }
    void setMascotShown(bool shown);

    std::optional<bool> answered() const { return m_answered; }
    QString title() const;
    QString mood() const; // "love", "surprised" or "idle"
    QString joinCaption() const;
    bool joinEnabled() const;
    bool declineShown() const;
    bool buttonsShown() const { return !m_inputs.inTour; }

    Q_INVOKABLE void join();
    Q_INVOKABLE void decline();

Q_SIGNALS:
    void changed();
    void answerGiven();

private:
    bool enabled() const { return m_inputs.enabled && m_inputs.enabled(); }

    Inputs m_inputs;
    std::optional<bool> m_answered;
    QPointer<Training> m_training;
    QMetaObject::Connection m_trainingWatch;
};

// What the training card shows and does: the switch over the consent, the
// renewal note, the thanks line and, fetched once when the full card appears,
// the collection's statistics.
class TrainingConsentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::Training *training READ training WRITE setTraining NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool renewShown READ renewShown NOTIFY changed)
    Q_PROPERTY(QString thanks READ thanks NOTIFY changed)
    Q_PROPERTY(bool statsShown READ statsShown NOTIFY changed)
    Q_PROPERTY(QString statsCount READ statsCount NOTIFY changed)
    Q_PROPERTY(double statsBar READ statsBar NOTIFY changed)
    Q_PROPERTY(QString statsNote READ statsNote NOTIFY changed)
public:
    explicit TrainingConsentState(QObject *parent = nullptr);

    Training *training() const { return m_training; }
    void setTraining(Training *training);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool enabled() const;
    void setEnabled(bool on);
    bool renewShown() const;
    QString thanks() const; // empty when not shown
    bool statsShown() const { return !m_compact && m_stats.has_value(); }
    QString statsCount() const;
    double statsBar() const;
    QString statsNote() const;
    std::function<bool()> english; // the interface language; appLanguageIsEnglish when unset

    // Fetches the statistics once (the full card only).
    Q_INVOKABLE void loadStats();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> fetch();

    QPointer<Training> m_training;
    QList<QMetaObject::Connection> m_watch;
    bool m_compact = false;
    bool m_fetched = false;
    std::optional<std::pair<qint64, qint64>> m_stats;
};

} // namespace dunmar
