#pragma once

#include "sync/SyncCollection.h"

namespace dunmar {

class ProjectStore;

// The "projects" collection: one board per item, in its file coding.
class ProjectSyncCollection final : public sync::SyncCollection
{
public:
    explicit ProjectSyncCollection(ProjectStore &store) : m_store(store) {}
    QString name() const override { return QStringLiteral("projects"); }
    sync::ItemMap exportItems() override;
    std::function<sync::ItemMap()> exportLater() override;
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override;
    // Only the changed records are decoded and put in the store.
    QCoro::Task<sync::ApplyOutcome> applyChanges(sync::ItemMap merged, sync::Changes changes) override;
    QCoro::Task<bool> saved() override;
    bool loadedWhole() const override;
    void watch(QObject *context, std::function<void()> changed) override;

private:
    ProjectStore &m_store;
};

} // namespace dunmar
