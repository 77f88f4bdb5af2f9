#pragma once

#include "sync/Merge.h"

#include <QObject>
#include <QStringList>

#include <functional>

#include <qcorotask.h>

namespace dunmar::sync {

// What an apply did: whether the store saved the merged state, and the ids
// whose items did not decode (their local records were kept as they were).
struct ApplyOutcome {
    bool saved = true;
    QStringList undecodable;
    // Ids whose data has not arrived yet (a meeting's record): carried like
    // undecodable items, and the apply runs again at the next exchange.
    QStringList pending;
};

// How one store joins sync. The engine knows nothing else of the store:
// it exports the items, applies the merged ones, and is told of changes.
class SyncCollection
{
public:
    virtual ~SyncCollection();

    // The name on the wire: "tasks", "projects", "people", "team", "meetings", "notes", "life".
    virtual QString name() const = 0;
    // The items this device holds now: id to the item's canonical JSON
    // bytes (sync::canonical), taken as they are.
    virtual ItemMap exportItems() = 0;
    // The same export in two steps: what it needs is copied here, on the
    // main thread, and the function returned encodes it on any thread. By
    // default the export is made here and the function hands it over.
    virtual std::function<ItemMap()> exportLater();
    // Replaces this device's items by the merged ones.
    virtual QCoro::Task<ApplyOutcome> apply(ItemMap merged) = 0;
    // The apply the engine calls (only when they differ): `changes` is the
    // merge against an export taken with nothing changed since, so a store
    // touches only those records. By default the whole apply.
    virtual QCoro::Task<ApplyOutcome> applyChanges(ItemMap merged, Changes changes);
    // Waits, without holding the main thread, until the store's last save
    // is on disk: false when it failed. Read by the engine after an apply
    // that left its store's write under way.
    virtual QCoro::Task<bool> saved();
    // Runs before every upload; false holds the upload back.
    virtual QCoro::Task<bool> beforeUpload(ItemMap merged, ItemMap remote);
    // False while the store's files are not read yet (the pass waits).
    virtual bool ready() const { return true; }
    // False when the store did not load whole (a file set aside, records
    // skipped): its export then is not the whole truth.
    virtual bool loadedWhole() const { return true; }
    // Calls `changed` on every local change of the store, while `context` lives.
    virtual void watch(QObject *context, std::function<void()> changed) = 0;
};

} // namespace dunmar::sync
