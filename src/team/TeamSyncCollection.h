#pragma once

#include "sync/SyncCollection.h"

namespace dunmar {

class TeamStore;

// The "team" collection: one handed-out task per item. The check reminder id
// names this device's reminder and never travels; an apply keeps each
// record's own.
class TeamSyncCollection final : public sync::SyncCollection
{
public:
    explicit TeamSyncCollection(TeamStore &store) : m_store(store) {}
    QString name() const override { return QStringLiteral("team"); }
    sync::ItemMap exportItems() override;
    std::function<sync::ItemMap()> exportLater() override;
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override;
    // Only the changed records are decoded and put in the store.
    QCoro::Task<sync::ApplyOutcome> applyChanges(sync::ItemMap merged, sync::Changes changes) override;
    QCoro::Task<bool> saved() override;
    bool loadedWhole() const override;
    void watch(QObject *context, std::function<void()> changed) override;

private:
    TeamStore &m_store;
};

} // namespace dunmar
