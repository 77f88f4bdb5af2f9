#pragma once

#include "meetings/Meeting.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace dunmar {

class MeetingStore;
class Navigation;
class RemindersStore;
class TurnKeywordIndex;

// The notes of the reminder made for a plan task: its detail, the remark it
// came from, who answers for it and the meeting, one per line.
QString planTaskReminderNotes(const PlanTask &task, const Meeting &meeting);
// The same over the index of the meeting's turns, for many tasks of one meeting.
QString planTaskReminderNotes(const PlanTask &task, const Meeting &meeting, const TurnKeywordIndex &turns);

// The operations that join plan tasks and the due-reminder alert to the
// user's reminders: each changes the reminders and the meeting store and
// ends with a notice. The app model forwards its own operations here.
class PlanReminders
{
public:
    PlanReminders(RemindersStore &reminders, MeetingStore &meetings, Navigation &nav);

    // The reminder of the current alert done, or ten minutes on; the alert
    // closes either way.
    void completeReminder();
    void snoozeReminder();
    // Puts the open tasks that are not yet reminders in, or takes them all
    // out when every one already is. `remindMinutes`: the preferred time of
    // day for tasks with a due day (none: all-day).
    void togglePlanTaskReminders(const QList<PlanTask> &tasks, const Meeting &meeting,
                                 std::optional<qint64> remindMinutes);
    // Deletes one plan task together with its reminder.
    void deletePlanTask(const PlanTask &task, const QUuid &meetingId);

private:
    RemindersStore &m_reminders;
    MeetingStore &m_meetings;
    Navigation &m_nav;
};

} // namespace dunmar
