#pragma once

#include "meetings/Meeting.h"
#include "reminders/CalendarStore.h"

#include <QObject>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

// What the plan screen asks of the rest of the program: the participants'
// summary, the follow-up letter, the deletion of a meeting and the
// celebration of a finished task; for the coming meetings, the recording of
// one, the calendar meeting whose preparation brief is up, its facts and the
// model's brief. The app model owns one and fills its hooks; tests script them.
class PlanHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the plan screen's host")
    // A share that outlived the screen that asked for it (a letter written
    // after its plan screen closed, the invitation to a meeting just
    // scheduled), offered over whatever is on top.
    Q_PROPERTY(QVariantList shareItems READ shareItems NOTIFY shareChanged)
    Q_PROPERTY(QString shareSubject READ shareSubject NOTIFY shareChanged)
    // A calendar meeting's preparation brief is up.
    Q_PROPERTY(bool briefOpen READ briefOpen NOTIFY briefEventChanged)
public:
    struct Hooks {
        std::function<QString(const Meeting &)> summaryText;
        // The letter, or none when no model answered.
        std::function<QCoro::Task<std::optional<QString>>(Meeting)> writeFollowUpEmail;
        std::function<void(const QUuid &)> deleteMeeting;
        std::function<void()> celebrateDone;
        // The time of day (minutes after midnight) of the reminders made from
        // tasks with a due day; none: all-day.
        std::function<std::optional<qint64>()> remindMinutes;
        // Starts recording a calendar meeting.
        std::function<void(const CalendarEvent &)> recordMeeting;
        // What the stores know of a meeting's people and its past meetings:
        // the attendees and the title.
        std::function<QStringList(const QStringList &, const QString &)> briefFacts;
        // The model's preparation brief; none when no model answered.
        std::function<QCoro::Task<std::optional<QString>>(CalendarEvent)> meetingBrief;
        // The user's name as it is now, to sign an invitation with.
        std::function<QString()> myName;
    };

    explicit PlanHost(QObject *parent = nullptr) : QObject(parent) {}

    Hooks hooks;

    // Deletes the meeting `delayMs` later on the clock; the screen that asked
    // may be gone by then.
    void deleteSoon(const QUuid &id);
    static constexpr qint64 delayMs = 250;

    QVariantList shareItems() const { return m_shareItems; }
    QString shareSubject() const { return m_shareSubject; }
    void offerShare(const QVariantList &items, const QString &subject);
    Q_INVOKABLE void finishShare();

    // The meeting whose preparation brief is up; none: the brief is closed.
    const std::optional<CalendarEvent> &briefEvent() const { return m_briefEvent; }
    void setBriefEvent(const std::optional<CalendarEvent> &event);
    bool briefOpen() const { return m_briefEvent.has_value(); }
    Q_INVOKABLE void closeBrief() { setBriefEvent(std::nullopt); }

Q_SIGNALS:
    void shareChanged();
    void briefEventChanged();
    // A store the brief's facts come from changed.
    void briefFactsChanged();

private:
    QVariantList m_shareItems;
    QString m_shareSubject;
    std::optional<CalendarEvent> m_briefEvent;
};

} // namespace dunmar
