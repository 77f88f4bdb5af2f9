#pragma once

#include "platform/Notifications.h"
#include "tasks/TaskItem.h"
#include "tasks/WorkSchedule.h"
#include "team/Delegation.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace dunmar::morningBrief {

// The times of day a brief comes, in the order they are laid out.
enum class Slot { Morning, Day, Evening };
// Which days get briefs.
enum class Days { Daily, Weekdays, EveryOther };

inline const QString identifierPrefix = QStringLiteral("dunmar.morning-brief");
inline constexpr int daysAhead = 7;

QList<Slot> allSlots();
QString raw(Slot slot);
std::optional<Slot> slotFromRaw(const QString &raw);
int hour(Slot slot);
// "Утро", "День", "Вечер".
QString label(Slot slot);
// The opening of the title: "Доброе утро", "Середина дня", "На завтра".
QString title(Slot slot);
// The slot's hour as the short time of the interface's locale ("8:00").
QString timeText(Slot slot);

QList<Days> allDays();
QString raw(Days days);
// A value that names no option is every day.
Days daysFromRaw(const QString &raw);
// "Каждый день", "По будням", "Через день".
QString label(Days days);
// Whether the day of `moment` (in `zone`) gets briefs.
bool includes(Days days, const QDateTime &moment, const QTimeZone &zone);
// The day's number in the era: 1 for 1 January of the year 1.
qint64 eraDayNumber(const QDate &day);

// The open tasks and assignments a brief reads, their due days worked out
// once in the zone, so that a week of briefs reads each record once.
struct Snapshot {
    struct Task {
        QString title;
        TaskItem::Priority priority = TaskItem::Priority::Later;
        std::optional<QDate> dueDay;
    };
    struct Assignment {
        QString title;
        QString person;
        std::optional<QDate> dueDay;
        std::optional<QString> state;
    };
    QList<Task> tasks;
    QList<Assignment> assignments;

    static Snapshot of(const QList<TaskItem> &tasks, const QList<Delegation> &assignments, const QTimeZone &zone);
};

struct Content {
    QString title;
    QString body;
    bool operator==(const Content &) const = default;
};

// The title and body for a day, or none when there is nothing to say. On a
// day off what is overdue is left out.
std::optional<Content> compose(const QDate &day, const Snapshot &snapshot, bool dayOff);

// The request of one slot `n` days after now, or none: the moment passed,
// the day is not one of the chosen, or nothing to say.
std::optional<NotificationRequest> scheduleDay(Slot slot, Days days, int n, const Snapshot &snapshot,
                                               const WorkSchedule &schedule, const QDateTime &now,
                                               const QTimeZone &zone);

// Every brief of the enabled slots for the coming week, slots in order.
QList<NotificationRequest> layOut(const QSet<QString> &enabledSlots, Days days, const QList<TaskItem> &tasks,
                                  const QList<Delegation> &assignments, const WorkSchedule &schedule,
                                  const QDateTime &now, const QTimeZone &zone);

// The pending briefs give way to those laid out now, all in one change.
void schedule(NotificationCenter &center, const QSet<QString> &enabledSlots, Days days, const QList<TaskItem> &tasks,
              const QList<Delegation> &assignments, const WorkSchedule &schedule, const QDateTime &now,
              const QTimeZone &zone);

} // namespace dunmar::morningBrief
