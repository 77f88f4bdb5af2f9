#include "meetings/PlanTaskFollow.h"

#include "meetings/MeetingStore.h"
#include "meetings/PlanReminders.h"
#include "meetings/TurnKeywordIndex.h"
#include "reminders/RemindersStore.h"

#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace dunmar {

void syncPlanTasksFromReminders(MeetingStore &meetings, const RemindersStore &reminders)
{
    if (!reminders.access())
        return;
    // The store lists the open reminders and those completed today; only the
    // completed ones matter, and they are few.
    QSet<QString> completed;
    for (const ReminderItem &item : reminders.items())
        if (item.completed)
            completed.insert(item.id);
    if (completed.isEmpty())
        return;
    struct Done {
        QUuid task;
        QUuid meeting;
    };
    QList<Done> done;
    for (const Meeting &meeting : meetings.meetings())
        for (const PlanStage &stage : meeting.stages)
            for (const PlanTask &task : stage.tasks)
                if (!task.done && task.reminderID && completed.contains(*task.reminderID))
                    done.append({task.id, meeting.id});
    // Written after the walk: each write replaces the meeting in the store.
    for (const Done &d : std::as_const(done))
        meetings.updateTask(true, d.task, d.meeting);
}

namespace {

struct NotesChange {
    QString id;
    QString was; // the notes the decision was made on
    QString notes;
};

QList<NotesChange> notesChanges(const QList<Meeting> &meetings, const QList<ReminderItem> &items)
{
    QHash<QString, const ReminderItem *> byId;
    byId.reserve(items.size());
    // Walked from the end, so the first item of an id is the one kept.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        byId.insert(it->id, &*it);
    QList<NotesChange> changes;
    for (const Meeting &meeting : meetings) {
        std::optional<TurnKeywordIndex> turns;
        const QString kind = meeting.fallbackTitle() + QStringLiteral(" «");
        const QString line = kind + meeting.title + QStringLiteral("»");
        for (const PlanStage &stage : meeting.stages)
            for (const PlanTask &task : stage.tasks) {
                if (task.done || !task.reminderID)
                    continue;
                const ReminderItem *item = byId.value(*task.reminderID);
                if (!item)
                    continue;
                const QString current = item->notes.value_or(QString());
                if (!current.isEmpty() && !current.startsWith(kind) && !current.endsWith(line))
                    continue;
                if (!turns)
                    turns.emplace(meeting.turns);
                QString fresh = planTaskReminderNotes(task, meeting, *turns);
                if (fresh != current)
                    changes.append({item->id, current, std::move(fresh)});
            }
    }
    return changes;
}

} // namespace

QCoro::Task<> refreshPlanTaskReminderNotes(QPointer<MeetingStore> meetings, QPointer<RemindersStore> reminders)
{
    if (!meetings || !reminders || !reminders->access())
        co_return;
    // Copies share their data: the main thread pays nothing for them.
    QFuture<QList<NotesChange>> working =
        QtConcurrent::run(notesChanges, meetings->meetings(), reminders->items());
    co_await qCoro(working).waitForFinished();
    const QList<NotesChange> changes = working.result();
    if (!reminders)
        co_return;
    for (const NotesChange &c : changes) {
        const std::optional<ReminderItem> item = reminders->item(c.id);
        if (item && item->notes.value_or(QString()) == c.was)
            reminders->setNotes(c.id, c.notes);
    }
}

} // namespace dunmar
