#include "people/PeopleSyncCollection.h"

#include "people/PeopleStore.h"
#include "sync/RecordCollection.h"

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
    sync::ApplyOutcome outcome;
    QList<Person> people = sync::orderedMerge(
        merged, m_store.people(), [](const QJsonObject &o) { return Person::fromJson(o); },
        [](Person &incoming, const Person &here) { incoming.followUpReminderID = here.followUpReminderID; },
        outcome.undecodable);
    m_store.replaceAll(std::move(people));
    outcome.saved = m_store.flush();
    co_return outcome;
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
