#pragma once

#include "plans/PlanHost.h"
#include "reminders/CalendarStore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The preparation brief of a calendar meeting: what the stores know of its
// people and past meetings, followed as they change, and the model's brief,
// asked for once per opening. The meeting is the host's brief event.
class BriefSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::PlanHost *host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString title READ title NOTIFY hostChanged)
    // The start, as "EEEE, d MMMM, H:mm".
    Q_PROPERTY(QString when READ when NOTIFY hostChanged)
    Q_PROPERTY(QStringList facts READ facts NOTIFY factsChanged)
    // "waiting", "answered" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY answerChanged)
    // The model's brief as it came; shown as plain text.
    Q_PROPERTY(QString text READ text NOTIFY answerChanged)
    // "thinking" while waiting, "happy" after.
    Q_PROPERTY(QString mood READ mood NOTIFY answerChanged)
public:
    explicit BriefSheetModel(QObject *parent = nullptr);

    PlanHost *host() const { return m_host; }
    void setHost(PlanHost *host);
    QString title() const;
    QString when() const;
    QStringList facts() const;
    QString state() const { return m_state; }
    QString text() const { return m_text; }
    QString mood() const { return m_state == QLatin1String("waiting") ? QStringLiteral("thinking") : QStringLiteral("happy"); }

    // The sheet came up: one request for the brief. A second call asks nothing.
    Q_INVOKABLE void ask();

Q_SIGNALS:
    void hostChanged();
    void factsChanged();
    void answerChanged();

private:
    void answered(const std::optional<QString> &text);

    QPointer<PlanHost> m_host;
    QString m_state = QStringLiteral("waiting");
    QString m_text;
    bool m_asked = false;
};

} // namespace dunmar
