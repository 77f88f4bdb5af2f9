#include "meetings/PlanTaskFollow.h"

#include "meetings/MeetingStore.h"
#include "meetings/PlanReminders.h"
#include "meetings/TurnKeywordIndex.h"
#include "reminders/RemindersStore.h"

#include <QHash>

namespace dunmar {

namespace {

QHash<QString, const ReminderItem *> byId(const RemindersStore &reminders)
{
    QHash<QString, const ReminderItem *> out;
    out.reserve(reminders.items().size());
    // Walked from the end, so the first item of an id is the one kept.
    for (auto it = reminders.items().crbegin(); it != reminders.items().crend(); ++it)
        out.insert(it->id, &*it);
    return out;
}

} // namespace

void syncPlanTasksFromReminders(MeetingStore &meetings, const RemindersStore &reminders)
{
    if (!reminders.access())
        return;
    const QHash<QString, const ReminderItem *> items = byId(reminders);
    struct Done {
        QUuid task;
        QUuid meeting;
    };
    QList<Done> done;
    for (const Meeting &meeting : meetings.meetings())
        for (const PlanStage &stage : meeting.stages)
            for (const PlanTask &task : stage.tasks) {
                if (task.done || !task.reminderID)
                    continue;
                const ReminderItem *item = items.value(*task.reminderID);
                if (item && item->completed)
                    done.append({task.id, meeting.id});
            }
    // Written after the walk: each write replaces the meeting in the store.
    for (const Done &d : std::as_const(done))
        meetings.updateTask(true, d.task, d.meeting);
}

void refreshPlanTaskReminderNotes(const MeetingStore &meetings, RemindersStore &reminders)
{
    if (!reminders.access())
        return;
    const QHash<QString, const ReminderItem *> items = byId(reminders);
    QList<std::pair<QString, QString>> changes;
    for (const Meeting &meeting : meetings.meetings()) {
        std::shared_ptr<const TurnKeywordIndex> turns;
        const QString kind = meeting.fallbackTitle() + QStringLiteral(" «");
        const QString line = kind + meeting.title + QStringLiteral("»");
        for (const PlanStage &stage : meeting.stages)
            for (const PlanTask &task : stage.tasks) {
                if (task.done || !task.reminderID)
                    continue;
                const ReminderItem *item = items.value(*task.reminderID);
                if (!item)
                    continue;
                const QString current = item->notes.value_or(QString());
                if (!current.isEmpty() && !current.startsWith(kind) && !current.endsWith(line))
                    continue;
                if (!turns)
                    turns = meetings.turnIndex(meeting);
                const QString fresh = planTaskReminderNotes(task, meeting, *turns);
                if (fresh != current)
                    changes.append({item->id, fresh});
            }
    }
    for (const auto &[id, notes] : std::as_const(changes))
        reminders.setNotes(id, notes);
}

} // namespace dunmar
