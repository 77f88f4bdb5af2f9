#pragma once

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
// line. Notes the user wrote stay. Without access nothing changes.
void refreshPlanTaskReminderNotes(const MeetingStore &meetings, RemindersStore &reminders);

} // namespace dunmar
