#pragma once

#include "platform/JsonCoding.h"
#include "sync/CanonicalJson.h"
#include "sync/SyncCollection.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace dunmar::sync {

// The item id of a record: its UUID as upper-case text.
inline QString itemId(const QUuid &id)
{
    return json::fromUuid(id);
}

// A store list as items: one record per item, in its own JSON coding.
// `encode` gives the record's object (or none to leave it out).
template<class R, class Encode>
ItemMap exportRecords(const QList<R> &records, Encode encode)
{
    ItemMap out;
    for (const R &r : records) {
        const std::optional<QJsonObject> o = encode(r);
        if (o)
            out.insert(itemId(r.id), canonical(*o));
    }
    return out;
}

// exportRecords over a copy of the records, to run on any thread; `encode`
// touches nothing but its record.
template<class R, class Encode>
std::function<ItemMap()> exportRecordsLater(QList<R> records, Encode encode)
{
    return [records = std::move(records), encode] { return exportRecords(records, encode); };
}

// What a store takes of a merge: the changed items as records and the
// removed ids (see records::planBatch for where they go).
template<class R>
struct RecordBatch {
    QList<R> changed;
    QList<QUuid> removed;
};

// The changes of a merge as a store batch. Each changed item is decoded and
// `adopt(record, here)` carries into it what stays on this device (`here` is
// the record with its id, or null for one that arrived). An item that does
// not decode (or names another id) is reported, and the record here stays
// as it is.
template<class R, class Decode, class Adopt>
RecordBatch<R> batchOf(const Changes &changes, const QList<R> &current, Decode decode, Adopt adopt,
                       QStringList &undecodable)
{
    RecordBatch<R> batch;
    // A few changes look their records up; many index the list once.
    const bool indexed = changes.changed.size() > 16;
    QHash<QUuid, qsizetype> at;
    if (indexed) {
        at.reserve(current.size());
        for (qsizetype i = current.size() - 1; i >= 0; --i)
            at.insert(current[i].id, i);
    }
    const auto find = [&](const QUuid &id) -> const R * {
        if (indexed) {
            const auto it = at.constFind(id);
            return it == at.constEnd() ? nullptr : &current[it.value()];
        }
        for (const R &r : current)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    batch.changed.reserve(changes.changed.size());
    for (auto it = changes.changed.constBegin(); it != changes.changed.constEnd(); ++it) {
        const auto value = parseJson(it.value(), false);
        std::optional<R> record = value && value->isObject() ? decode(value->toObject()) : std::nullopt;
        if (!record || itemId(record->id) != it.key()) {
            undecodable.append(it.key());
            continue;
        }
        adopt(*record, find(record->id));
        batch.changed.append(std::move(*record));
    }
    for (const QString &id : changes.removed) {
        const QUuid uuid = json::toUuid(id);
        if (!uuid.isNull())
            batch.removed.append(uuid);
    }
    return batch;
}

} // namespace dunmar::sync
