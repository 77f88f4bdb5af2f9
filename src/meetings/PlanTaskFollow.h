#pragma once

#include <QPointer>

#include <qcorotask.h>

namespace dunmar {

class MeetingStore;
class RemindersStore;

// Plan tasks follow their reminders: an open plan task whose reminder was
// completed becomes done. None is ever reopened. Without access to the
// reminders nothing changes.
void syncPlanTasksFromReminders(MeetingStore &meetings, const RemindersStore &reminders);

// Rewrites the notes of open plan tasks' reminders to the current form
// (planTaskReminderNotes) when they still are the program's own: empty,
// beginning with the meeting's kind word and " «", or ending with the meeting
// line. Notes the user wrote stay. The notes are worked out on a worker over
// copies of both stores; a reminder whose notes changed meanwhile is left.
// Without access nothing changes; a store gone meanwhile ends it.
QCoro::Task<> refreshPlanTaskReminderNotes(QPointer<MeetingStore> meetings, QPointer<RemindersStore> reminders);

} // namespace dunmar
