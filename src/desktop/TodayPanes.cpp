#include "desktop/TodayPanes.h"

#include "kit/DateFormat.h"

#include <QTimeZone>

namespace dunmar {

QDateTime TodayPanes::startOfDay(const QDateTime &localNow)
{
    return localNow.date().startOfDay(localNow.timeZone());
}

QList<TodayPanes::Meeting> TodayPanes::meetings(const QList<CalendarEvent> &upcoming, const QDateTime &localNow)
{
    const QDateTime tomorrow = startOfTomorrow(localNow);
    QList<Meeting> out;
    for (const CalendarEvent &e : upcoming) {
        if (out.size() == meetingRowsMax)
            break;
        if (e.isAllDay || !(e.end > localNow) || !(e.start < tomorrow))
            continue;
        out << Meeting{e.id, timeFormatter().format(e.start), e.title, e.people.join(QStringLiteral(", ")),
                       e.start <= localNow && e.end > localNow};
    }
    return out;
}

QList<TodayPanes::Burning> TodayPanes::burning(const QList<TaskItem> &openTasks, const QDateTime &localNow)
{
    const QDateTime today = startOfDay(localNow);
    const QDateTime tomorrow = today.addDays(1);
    QList<Burning> out;
    for (const TaskItem &t : openTasks) {
        if (out.size() == burningRowsMax)
            break;
        const bool urgent = t.priority == TaskItem::Priority::Urgent;
        const bool dueSoon = t.dueDate && *t.dueDate < tomorrow;
        if (!urgent && !dueSoon)
            continue;
        out << Burning{t.id, t.title, urgent, t.dueDate && *t.dueDate < today};
    }
    return out;
}

QList<TodayPanes::Reminder> TodayPanes::reminders(const QList<ReminderItem> &openItems, const QDateTime &localNow)
{
    const QDateTime tomorrow = startOfTomorrow(localNow);
    QList<Reminder> out;
    for (const ReminderItem &r : openItems) {
        if (out.size() == reminderRowsMax)
            break;
        if (!r.due || !(*r.due < tomorrow))
            continue;
        out << Reminder{r.id, r.title, r.color, r.timeText().value_or(QString())};
    }
    return out;
}

QList<TodayPanes::Waiting> TodayPanes::waiting(const QList<Delegation> &openItems, const QDateTime &localNow)
{
    const QDate today = localNow.date();
    const QTimeZone zone = localNow.timeZone();
    QList<Waiting> out;
    for (const Delegation &d : openItems) {
        if (out.size() == waitingRowsMax)
            break;
        const bool overdue = d.isOverdue(today, zone);
        const bool asks = d.state == QLatin1String("help") || d.state == QLatin1String("postpone");
        if (overdue || asks)
            out << Waiting{d.id, d.person, d.title, overdue};
    }
    return out;
}

QString TodayPanes::dateLine(const QDateTime &localNow)
{
    QString weekday = weekdayFormatter().format(localNow);
    if (!weekday.isEmpty())
        weekday[0] = weekday[0].toUpper();
    return weekday + QStringLiteral(", ") + longDateFormatter().format(localNow);
}

} // namespace dunmar
