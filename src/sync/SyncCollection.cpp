#include "sync/SyncCollection.h"

namespace dunmar::sync {

SyncCollection::~SyncCollection() = default;

QCoro::Task<bool> SyncCollection::beforeUpload(ItemMap, ItemMap)
{
    co_return true;
}

} // namespace dunmar::sync
