#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace dunmar::records {

// Where a batch of changed and removed records goes in a list keyed by id:
// a changed record replaces the one with its id in place, one not in the
// list goes to the front (in batch order), and every record with a removed
// id goes. A removed id wins over a changed record with it.
struct BatchPlan {
    QList<std::pair<qsizetype, qsizetype>> replaced; // (list index, batch index)
    QList<qsizetype> added;                          // batch indices, in batch order
    QList<qsizetype> removed;                        // list indices, ascending
    bool isEmpty() const { return replaced.isEmpty() && added.isEmpty() && removed.isEmpty(); }
};

template<class R>
BatchPlan planBatch(const QList<R> &list, const QList<R> &changed, const QList<QUuid> &removed)
{
    BatchPlan plan;
    if (changed.isEmpty() && removed.isEmpty())
        return plan;
    const QSet<QUuid> gone(removed.begin(), removed.end());
    if (!gone.isEmpty()) {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (gone.contains(list[i].id))
                plan.removed.append(i);
    }
    // A few changes look their records up; many index the list once. The
    // first record of an id is the one replaced, as lookups find it.
    const bool indexed = changed.size() > 16;
    QHash<QUuid, qsizetype> at;
    if (indexed) {
        at.reserve(list.size());
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            at.insert(list[i].id, i);
    }
    const auto find = [&](const QUuid &id) -> qsizetype {
        if (indexed)
            return at.value(id, -1);
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return i;
        return -1;
    };
    QSet<QUuid> seen;
    for (qsizetype b = 0; b < changed.size(); ++b) {
        const QUuid &id = changed[b].id;
        if (gone.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        if (const qsizetype i = find(id); i < 0)
            plan.added.append(b);
        else
            plan.replaced.append({i, b});
    }
    return plan;
}

// Carries out a plan on the list or on a list kept in step with it;
// `value(batch index)` gives the element for a changed record.
template<class T, class Value>
void applyPlan(QList<T> &list, const BatchPlan &plan, Value value)
{
    for (const auto &[i, b] : plan.replaced)
        list[i] = value(b);
    if (!plan.removed.isEmpty()) {
        qsizetype out = 0, next = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (next < plan.removed.size() && plan.removed[next] == i) {
                ++next;
                continue;
            }
            if (out != i)
                list[out] = std::move(list[i]);
            ++out;
        }
        list.resize(out);
    }
    for (auto it = plan.added.crbegin(); it != plan.added.crend(); ++it)
        list.prepend(value(*it));
}

} // namespace dunmar::records
