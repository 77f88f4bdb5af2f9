#pragma once

#include "reminders/CalendarStore.h"
#include "tasks/TaskItem.h"
#include "team/Delegation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace dunmar {

// What the day briefing says, worked out from the stores at a moment: the
// greeting, the date line, where to start, and the story told without a
// model. Moments are read in the zone of the given local time.
namespace dayBriefing {

struct StartItem {
    QString icon;
    QString text;
    QString tint; // "coral", "amber" or "accent"

    bool operator==(const StartItem &) const = default;
    QVariantMap toMap() const;
};

inline constexpr qsizetype startItemsMax = 5;
inline constexpr qint64 storyMaxTokens = 220;
inline constexpr float storyTemperature = 0.4f;
// How long the page waits before telling its own story when no model is there.
inline constexpr qint64 localStoryDelayMs = 500;

// "Доброй ночи" before 5, "Доброе утро" before 12, "Добрый день" before 18, "Добрый вечер" after.
QString greeting(const QDateTime &localNow);
// "Вт, 15 декабря 2026".
QString dateLine(const QDateTime &localNow);

// At most five: overdue tasks, today's urgent ones, assignments whose
// people wait, overdue assignments, the next meeting of today.
QList<StartItem> startItems(const QList<TaskItem> &openTasks, const QList<Delegation> &openAssignments,
                            const QList<CalendarEvent> &upcoming, const QDateTime &localNow);

// Meetings still to start today (timed ones) and open tasks due by the end of today.
qsizetype meetingsLeft(const QList<CalendarEvent> &upcoming, const QDateTime &localNow);
qsizetype dueByTonight(const QList<TaskItem> &openTasks, const QDateTime &localNow);

// " Начните с этого: " and the item's text with its first letter lowered.
QString startHint(const StartItem &first);
// "Сегодня 2 встречи и 1 срок." with the hint of the first start item.
QString localStory(qsizetype meetings, qsizetype deadlines, const QList<StartItem> &items);
QString localStory(const QList<TaskItem> &openTasks, const QList<Delegation> &openAssignments,
                   const QList<CalendarEvent> &upcoming, const QDateTime &localNow);

// The system text of the story request, in the interface's language.
QString storySystemText(bool english);

} // namespace dayBriefing

} // namespace dunmar
