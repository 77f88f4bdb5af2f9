#include "people/PeopleSyncCollection.h"

#include "people/PeopleStore.h"
#include "sync/RecordCollection.h"

#include <qcorofuture.h>

namespace dunmar {

sync::ItemMap PeopleSyncCollection::exportItems()
{
    return exportLater()();
}

std::function<sync::ItemMap()> PeopleSyncCollection::exportLater()
{
    return sync::exportRecordsLater(m_store.people(), [](Person p) -> std::optional<QJsonObject> {
        p.followUpReminderID.reset();
        return p.toJson();
    });
}

QCoro::Task<sync::ApplyOutcome> PeopleSyncCollection::apply(sync::ItemMap merged)
{
    return applyChanges(merged, sync::changesFrom(exportItems(), merged));
}

QCoro::Task<sync::ApplyOutcome> PeopleSyncCollection::applyChanges(sync::ItemMap, sync::Changes changes)
{
    sync::ApplyOutcome outcome;
    const sync::RecordBatch<Person> batch = sync::batchOf(
        changes, m_store.people(), [](const QJsonObject &o) { return Person::fromJson(o); },
        [](Person &incoming, const Person *here) {
            incoming.followUpReminderID = here ? here->followUpReminderID : std::nullopt;
        },
        outcome.undecodable);
    m_store.applyBatch(batch.changed, batch.removed);
    co_return outcome;
}

QCoro::Task<bool> PeopleSyncCollection::saved()
{
    co_return co_await m_store.whenSaved();
}

bool PeopleSyncCollection::loadedWhole() const
{
    return m_store.loadState() == PeopleStore::LoadState::Complete;
}

void PeopleSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QObject::connect(&m_store, &PeopleStore::peopleChanged, context, changed);
}

} // namespace dunmar
