#pragma once

#include "sync/SyncCollection.h"

namespace dunmar {

class TaskStore;

// The "tasks" and "notes" collections over the task store. Reminder ids
// name this device's mirrored reminders and never travel: an apply keeps
// each task's own, and the mirror follows what changed elsewhere (done or
// gone there: completed or removed here; arrived: mirrored as new).
class TaskSyncCollection final : public sync::SyncCollection
{
public:
    explicit TaskSyncCollection(TaskStore &store) : m_store(store) {}
    QString name() const override { return QStringLiteral("tasks"); }
    sync::ItemMap exportItems() override;
    std::function<sync::ItemMap()> exportLater() override;
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override;
    // Only the changed tasks are decoded and put in the store.
    QCoro::Task<sync::ApplyOutcome> applyChanges(sync::ItemMap merged, sync::Changes changes) override;
    QCoro::Task<bool> saved() override;
    bool loadedWhole() const override;
    void watch(QObject *context, std::function<void()> changed) override;

private:
    TaskStore &m_store;
};

class NoteSyncCollection final : public sync::SyncCollection
{
public:
    explicit NoteSyncCollection(TaskStore &store) : m_store(store) {}
    QString name() const override { return QStringLiteral("notes"); }
    sync::ItemMap exportItems() override;
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override;
    QCoro::Task<bool> saved() override;
    bool loadedWhole() const override;
    void watch(QObject *context, std::function<void()> changed) override;

private:
    TaskStore &m_store;
};

} // namespace dunmar
