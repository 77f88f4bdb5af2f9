#pragma once

#include "reminders/CalendarStore.h"
#include "reminders/ReminderItem.h"
#include "tasks/TaskItem.h"
#include "team/Delegation.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace dunmar {

// What the inspector's panes list about the current day. The day's bounds
// come from the local "now" given to each rule.
class TodayPanes
{
public:
    static constexpr int meetingRowsMax = 5;
    static constexpr int burningRowsMax = 6;
    static constexpr int reminderRowsMax = 6;
    static constexpr int waitingRowsMax = 5;

    struct Meeting {
        QString id;
        QString time;   // "H:mm"
        QString title;
        QString people; // the attendees, ", " between them; empty for none
        bool underway = false;
    };
    struct Burning {
        QUuid id;
        QString title;
        bool urgent = false;
        bool overdue = false; // due before today
    };
    struct Reminder {
        QString id;
        QString title;
        quint32 color = 0;
        QString time; // empty for reminders without a time of day
    };

    struct Waiting {
        QUuid id;
        QString person;
        QString title;
        bool overdue = false;
    };

    static QDateTime startOfDay(const QDateTime &localNow);
    static QDateTime startOfTomorrow(const QDateTime &localNow) { return startOfDay(localNow).addDays(1); }

    // Today's meetings still to end, not all-day, at most five.
    static QList<Meeting> meetings(const QList<CalendarEvent> &upcoming, const QDateTime &localNow);
    // Open tasks due before tomorrow, or urgent whatever their date; at most six.
    static QList<Burning> burning(const QList<TaskItem> &openTasks, const QDateTime &localNow);
    // Open reminders due before tomorrow; at most six.
    static QList<Reminder> reminders(const QList<ReminderItem> &openItems, const QDateTime &localNow);

    // Open assignments whose assignee asked for help or more time, or that
    // are overdue; at most five.
    static QList<Waiting> waiting(const QList<Delegation> &openItems, const QDateTime &localNow);

    // The inspector's date line: "Чт, 17 декабря 2026".
    static QString dateLine(const QDateTime &localNow);
};

} // namespace dunmar
