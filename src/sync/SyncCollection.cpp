#include "sync/SyncCollection.h"

namespace dunmar::sync {

SyncCollection::~SyncCollection() = default;

std::function<ItemMap()> SyncCollection::exportLater()
{
    return [items = exportItems()] { return items; };
}

QCoro::Task<bool> SyncCollection::beforeUpload(ItemMap, ItemMap)
{
    co_return true;
}

} // namespace dunmar::sync
