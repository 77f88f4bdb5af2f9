#pragma once

#include "nudges/MascotNudge.h"
#include "people/Person.h"
#include "reminders/CalendarStore.h"
#include "reminders/ReminderItem.h"
#include "tasks/TaskItem.h"
#include "tasks/WorkSchedule.h"
#include "team/Delegation.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <optional>

namespace dunmar {

class PeopleStore;
class RemindersStore;
class TaskStore;
class TeamStore;

// What the choice of a nudge reads of the user's data, each list in its
// stored order.
struct NudgeSources {
    QList<CalendarEvent> upcoming;    // the coming events, by start
    QList<TaskItem> openTasks;        // tasks not done
    QList<Delegation> openAssignments; // assignments not done
    QList<ReminderItem> openReminders; // reminders not completed
    QList<Person> people;
    WorkSchedule schedule;

    // The stores as they are now; a missing store gives nothing.
    static NudgeSources read(const CalendarStore *calendar, const TaskStore *tasks, const TeamStore *team,
                             const RemindersStore *reminders, const PeopleStore *people, SettingsSuite *settings);
};

// The most pressing nudge at `now`, or none: a meeting within the hour, then
// (on a working day of the schedule) overdue tasks and overdue assignments,
// then today's tasks, a timed reminder within two hours and a person whose
// follow-up day has come. Days are those of `zone`.
std::optional<MascotNudge> currentNudge(const QDateTime &now, const NudgeSources &sources, const QTimeZone &zone);

// The limits of the sources.
namespace nudgeLimits {
inline constexpr qint64 meetingAheadSecs = 3600;
inline constexpr qint64 urgentMeetingMinutes = 16; // fewer minutes ahead: urgent
inline constexpr qint64 reminderAheadSecs = 7200;
} // namespace nudgeLimits

} // namespace dunmar
