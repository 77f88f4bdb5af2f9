#include "team/TeamSyncCollection.h"

#include "sync/RecordCollection.h"
#include "team/TeamStore.h"

#include <qcorofuture.h>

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
    return applyChanges(merged, sync::changesFrom(exportItems(), merged));
}

QCoro::Task<sync::ApplyOutcome> TeamSyncCollection::applyChanges(sync::ItemMap, sync::Changes changes)
{
    sync::ApplyOutcome outcome;
    const sync::RecordBatch<Delegation> batch = sync::batchOf(
        changes, m_store.items(), [](const QJsonObject &o) { return Delegation::fromJson(o); },
        [](Delegation &incoming, const Delegation *here) {
            incoming.checkReminderID = here ? here->checkReminderID : std::nullopt;
        },
        outcome.undecodable);
    m_store.applyBatch(batch.changed, batch.removed);
    co_return outcome;
}

QCoro::Task<bool> TeamSyncCollection::saved()
{
    co_return co_await m_store.whenSaved();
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
