#include "tasks/TaskSyncCollection.h"

#include "platform/RecordBatch.h"
#include "sync/RecordCollection.h"
#include "tasks/TaskStore.h"

#include <QHash>
#include <QSet>

#include <qcorofuture.h>

namespace dunmar {

using sync::ItemMap;

ItemMap TaskSyncCollection::exportItems()
{
    return exportLater()();
}

std::function<ItemMap()> TaskSyncCollection::exportLater()
{
    return sync::exportRecordsLater(m_store.tasks(), [](TaskItem t) -> std::optional<QJsonObject> {
        t.isFresh = false;
        t.reminderID.reset();
        return t.toJson();
    });
}

QCoro::Task<sync::ApplyOutcome> TaskSyncCollection::apply(ItemMap merged)
{
    return applyChanges(merged, sync::changesFrom(exportItems(), merged));
}

QCoro::Task<sync::ApplyOutcome> TaskSyncCollection::applyChanges(ItemMap, sync::Changes changes)
{
    sync::ApplyOutcome outcome;
    const QList<TaskItem> &current = m_store.tasks();
    QHash<QUuid, bool> wasDone; // the changed tasks that were here, for the mirror
    sync::RecordBatch<TaskItem> batch = sync::batchOf(
        changes, current, [](const QJsonObject &o) { return TaskItem::fromJson(o); },
        [&wasDone](TaskItem &incoming, const TaskItem *here) {
            incoming.reminderID = here ? here->reminderID : std::nullopt;
            incoming.isFresh = false;
            if (here)
                wasDone.insert(here->id, here->done);
        },
        outcome.undecodable);
    const QSet<QUuid> gone(batch.removed.begin(), batch.removed.end());
    QStringList goneReminders;
    if (!gone.isEmpty()) {
        for (const TaskItem &t : current)
            if (t.reminderID && gone.contains(t.id))
                goneReminders.append(*t.reminderID);
    }
    m_store.applyBatch(batch.changed, batch.removed);

    // The mirror of this device's reminders follows.
    for (const QString &id : goneReminders)
        m_store.removeReminder(id);
    bool arrived = false;
    for (const TaskItem &t : batch.changed) {
        if (gone.contains(t.id))
            continue;
        const auto was = wasDone.constFind(t.id);
        if (was == wasDone.constEnd())
            arrived = arrived || !t.done;
        else if (t.reminderID && was.value() != t.done)
            m_store.setReminderCompleted(t);
    }
    // New open tasks get their reminders in batches; the event loop runs meanwhile.
    if (arrived)
        co_await m_store.catchUpReminders();
    co_return outcome;
}

QCoro::Task<bool> TaskSyncCollection::saved()
{
    co_return co_await m_store.whenSaved();
}

bool TaskSyncCollection::loadedWhole() const
{
    return m_store.tasksLoadedWhole();
}

void TaskSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QObject::connect(&m_store, &TaskStore::tasksChanged, context, changed);
}

ItemMap NoteSyncCollection::exportItems()
{
    return sync::exportRecords(m_store.notes(), [](const VoiceNote &n) -> std::optional<QJsonObject> { return n.toJson(); });
}

QCoro::Task<sync::ApplyOutcome> NoteSyncCollection::apply(ItemMap merged)
{
    // At most fifty notes: the list is replaced whole (the store orders
    // them newest first).
    sync::ApplyOutcome outcome;
    QList<VoiceNote> notes = m_store.notes();
    const sync::RecordBatch<VoiceNote> batch = sync::batchOf(
        sync::changesFrom(exportItems(), merged), notes, [](const QJsonObject &o) { return VoiceNote::fromJson(o); },
        [](VoiceNote &, const VoiceNote *) {}, outcome.undecodable);
    records::applyPlan(notes, records::planBatch(notes, batch.changed, batch.removed),
                       [&](qsizetype b) { return batch.changed[b]; });
    m_store.replaceNotes(std::move(notes));
    co_return outcome;
}

QCoro::Task<bool> NoteSyncCollection::saved()
{
    co_return co_await m_store.whenSaved();
}

bool NoteSyncCollection::loadedWhole() const
{
    return m_store.notesLoadedWhole();
}

void NoteSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QObject::connect(&m_store, &TaskStore::notesChanged, context, changed);
}

} // namespace dunmar
