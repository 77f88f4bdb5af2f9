#include "sync/SyncCollection.h"

namespace dunmar::sync {

SyncCollection::~SyncCollection() = default;

std::function<ItemMap()> SyncCollection::exportLater()
{
    return [items = exportItems()] { return items; };
}

QCoro::Task<ApplyOutcome> SyncCollection::applyChanges(ItemMap merged, Changes)
{
    return apply(std::move(merged));
}

QCoro::Task<bool> SyncCollection::saved()
{
    co_return true;
}

QCoro::Task<bool> SyncCollection::beforeUpload(ItemMap, ItemMap)
{
    co_return true;
}

} // namespace dunmar::sync
