#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace dunmar::sync {

// A collection: item id to the item's canonical bytes, ids in ascending order.
using ItemMap = QMap<QString, QByteArray>;

// The three-way merge of one collection, item by item: a change on either
// side beats no change and a deletion; a conflicting change goes to this
// device; a deletion beats no change. Pure.
ItemMap merge(const ItemMap &base, const ItemMap &local, const ItemMap &remote);

// For a store that did not load whole: every id of the base that the local
// items lack counts as unchanged here (it is taken from the base), so the
// merge receives and deletes nothing.
ItemMap withBaseForMissing(const ItemMap &local, const ItemMap &base);

// What a merge changes against this device's export: the items new or
// different here, and the ids of items here that the merge dropped.
struct Changes {
    ItemMap changed;
    QStringList removed;
    bool isEmpty() const { return changed.isEmpty() && removed.isEmpty(); }
};
// Pure; one walk over the two maps.
Changes changesFrom(const ItemMap &exported, const ItemMap &merged);

} // namespace dunmar::sync
