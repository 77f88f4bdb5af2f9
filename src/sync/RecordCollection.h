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

// The new store list from the merged items: records that arrived first (in
// id order), then the records already here in their order, each in its
// merged version; records the merge dropped are gone. An item that does not
// decode keeps the local record with its id as it is and is reported.
// `adopt(merged, local)` carries what stays on this device into a merged record.
template<class R, class Decode, class Adopt>
QList<R> orderedMerge(const ItemMap &merged, const QList<R> &current, Decode decode, Adopt adopt,
                      QStringList &undecodable)
{
    QList<R> kept;
    QSet<QString> here;
    kept.reserve(current.size());
    for (const R &r : current) {
        const QString id = itemId(r.id);
        here.insert(id);
        const auto it = merged.constFind(id);
        if (it == merged.constEnd())
            continue;
        const auto value = parseJson(it.value(), false);
        std::optional<R> record = value && value->isObject() ? decode(value->toObject()) : std::nullopt;
        if (!record || itemId(record->id) != id) {
            undecodable.append(id);
            kept.append(r);
            continue;
        }
        adopt(*record, r);
        kept.append(std::move(*record));
    }
    QList<R> added;
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        if (here.contains(it.key()))
            continue;
        const auto value = parseJson(it.value(), false);
        std::optional<R> record = value && value->isObject() ? decode(value->toObject()) : std::nullopt;
        if (!record || itemId(record->id) != it.key()) {
            undecodable.append(it.key());
            continue;
        }
        added.append(std::move(*record));
    }
    return added + kept;
}

} // namespace dunmar::sync
