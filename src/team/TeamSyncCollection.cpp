#include "team/TeamSyncCollection.h"

#include "sync/RecordCollection.h"
#include "team/TeamStore.h"

#include <QHash>
#include <QSet>

namespace dunmar {

sync::ItemMap TeamSyncCollection::exportItems()
{
    return exportLater()();
}

std::function<sync::ItemMap()> TeamSyncCollection::exportLater()
{
    return sync::exportRecordsLater(m_store.items(), [](Delegation d) -> std::optional<QJsonObject> {
        d.checkReminderID.reset();
        return d.toJson();
    });
}

QCoro::Task<sync::ApplyOutcome> TeamSyncCollection::apply(sync::ItemMap merged)
{
    sync::ApplyOutcome outcome;
    const QList<Delegation> after = sync::orderedMerge(
        merged, m_store.items(), [](const QJsonObject &o) { return Delegation::fromJson(o); },
        [](Delegation &incoming, const Delegation &here) { incoming.checkReminderID = here.checkReminderID; },
        outcome.undecodable);
    // The store takes records one at a time, each change a whole valid
    // list: gone ones out, kept ones in place, arrived ones at the front in
    // the merge's order.
    QSet<QUuid> wanted;
    for (const Delegation &d : after)
        wanted.insert(d.id);
    QList<QUuid> gone;
    for (const Delegation &d : m_store.items())
        if (!wanted.contains(d.id))
            gone.append(d.id);
    for (const QUuid &id : gone)
        m_store.remove(id);
    QList<const Delegation *> arrived;
    for (const Delegation &d : after) {
        const std::optional<Delegation> here = m_store.find(d.id);
        if (!here)
            arrived.append(&d);
        else if (*here != d)
            m_store.update(d);
    }
    for (auto it = arrived.crbegin(); it != arrived.crend(); ++it)
        m_store.insertFront(**it);
    outcome.saved = m_store.flush();
    co_return outcome;
}

bool TeamSyncCollection::loadedWhole() const
{
    return m_store.rejectedRecords() == 0;
}

void TeamSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QObject::connect(&m_store, &TeamStore::itemsChanged, context, changed);
}

} // namespace dunmar
