// The stores joined to the sync engine, each through its collection.
#include "model/AppModel.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "meetings/MeetingStore.h"
#include "meetings/MeetingSyncCollection.h"
#include "model/LifeSyncCollection.h"
#include "people/PeopleStore.h"
#include "people/PeopleSyncCollection.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectSyncCollection.h"
#include "sync/SyncEngine.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskSyncCollection.h"
#include "tasks/WorkSchedule.h"
#include "team/TeamStore.h"
#include "team/TeamSyncCollection.h"

namespace dunmar {

void AppModel::joinSync()
{
    DataVault &vault = *DataVault::shared();
    m_sync = new sync::SyncEngine(*m_cloud, vault, standardSuite(), {}, this);
    m_sync->addCollection(std::make_unique<TaskSyncCollection>(*m_tasks));
    m_sync->addCollection(std::make_unique<ProjectSyncCollection>(*m_projects));
    m_sync->addCollection(std::make_unique<PeopleSyncCollection>(*m_people));
    m_sync->addCollection(std::make_unique<TeamSyncCollection>(*m_team));
    m_sync->addCollection(
        std::make_unique<MeetingSyncCollection>(*m_meetings, *m_cloud, vault, m_sync->transfers(), *standardSuite()));
    m_sync->addCollection(std::make_unique<NoteSyncCollection>(*m_tasks));
    m_sync->addCollection(
        std::make_unique<LifeSyncCollection>(*standardSuite(), *m_settings, *WorkScheduleStore::shared()));
}

} // namespace dunmar
