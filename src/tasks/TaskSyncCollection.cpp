#include "tasks/TaskSyncCollection.h"

#include "sync/RecordCollection.h"
#include "tasks/TaskStore.h"

#include <QHash>
#include <QSet>

namespace dunmar {

using sync::ItemMap;

namespace {

// Keeps the first task of each reminder id; tasks without one all stay.
QList<TaskItem> withoutDuplicateReminders(QList<TaskItem> tasks)
{
    QSet<QString> seen;
    QList<TaskItem> out;
    out.reserve(tasks.size());
    for (TaskItem &t : tasks) {
        if (t.reminderID) {
            if (seen.contains(*t.reminderID))
                continue;
            seen.insert(*t.reminderID);
        }
        out.append(std::move(t));
    }
    return out;
}

} // namespace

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
    sync::ApplyOutcome outcome;
    const QList<TaskItem> before = m_store.tasks();
    QList<TaskItem> after = sync::orderedMerge(
        merged, before, [](const QJsonObject &o) { return TaskItem::fromJson(o); },
        [](TaskItem &incoming, const TaskItem &here) {
            incoming.reminderID = here.reminderID;
            incoming.isFresh = false;
        },
        outcome.undecodable);
    for (TaskItem &t : after)
        t.isFresh = false;
    after = withoutDuplicateReminders(std::move(after));

    QHash<QUuid, const TaskItem *> was;
    for (const TaskItem &t : before)
        was.insert(t.id, &t);
    QSet<QUuid> kept;
    for (const TaskItem &t : after)
        kept.insert(t.id);
    m_store.replaceTasks(after);

    // The mirror of this device's reminders follows.
    for (const TaskItem &t : before) {
        if (t.reminderID && !kept.contains(t.id))
            m_store.removeReminder(*t.reminderID);
    }
    for (const TaskItem &t : after) {
        const auto old = was.constFind(t.id);
        if (old == was.constEnd()) {
            if (!t.done)
                m_store.createReminder(t);
        } else if (t.reminderID && (*old)->done != t.done) {
            m_store.setReminderCompleted(t);
        }
    }
    outcome.saved = m_store.flush();
    co_return outcome;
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
    sync::ApplyOutcome outcome;
    // Order does not matter here: the store orders notes newest first.
    QList<VoiceNote> notes = sync::orderedMerge(
        merged, m_store.notes(), [](const QJsonObject &o) { return VoiceNote::fromJson(o); },
        [](VoiceNote &, const VoiceNote &) {}, outcome.undecodable);
    m_store.replaceNotes(std::move(notes));
    outcome.saved = m_store.flush();
    co_return outcome;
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
