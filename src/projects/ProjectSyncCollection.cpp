#include "projects/ProjectSyncCollection.h"

#include "projects/ProjectStore.h"
#include "sync/RecordCollection.h"

#include <qcorofuture.h>

namespace dunmar {

sync::ItemMap ProjectSyncCollection::exportItems()
{
    return exportLater()();
}

std::function<sync::ItemMap()> ProjectSyncCollection::exportLater()
{
    return sync::exportRecordsLater(m_store.projects(),
                                    [](const Project &p) -> std::optional<QJsonObject> { return p.toJson(); });
}

QCoro::Task<sync::ApplyOutcome> ProjectSyncCollection::apply(sync::ItemMap merged)
{
    return applyChanges(merged, sync::changesFrom(exportItems(), merged));
}

QCoro::Task<sync::ApplyOutcome> ProjectSyncCollection::applyChanges(sync::ItemMap, sync::Changes changes)
{
    sync::ApplyOutcome outcome;
    const sync::RecordBatch<Project> batch = sync::batchOf(
        changes, m_store.projects(),
        [](const QJsonObject &o) -> std::optional<Project> {
            QString why;
            return projectsFile::decodeProject(o, &why);
        },
        [](Project &, const Project *) {}, outcome.undecodable);
    m_store.applyBatch(batch.changed, batch.removed);
    co_return outcome;
}

QCoro::Task<bool> ProjectSyncCollection::saved()
{
    co_return co_await m_store.whenSaved();
}

bool ProjectSyncCollection::loadedWhole() const
{
    return m_store.loadState() == ProjectStore::LoadState::Complete;
}

void ProjectSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QObject::connect(&m_store, &ProjectStore::projectsChanged, context, changed);
}

} // namespace dunmar
