#include "projects/ProjectSyncCollection.h"

#include "projects/ProjectStore.h"
#include "sync/RecordCollection.h"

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
    sync::ApplyOutcome outcome;
    QList<Project> projects = sync::orderedMerge(
        merged, m_store.projects(),
        [](const QJsonObject &o) -> std::optional<Project> {
            QString why;
            return projectsFile::decodeProject(o, &why);
        },
        [](Project &, const Project &) {}, outcome.undecodable);
    m_store.replaceAll(std::move(projects));
    outcome.saved = m_store.flush();
    co_return outcome;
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
