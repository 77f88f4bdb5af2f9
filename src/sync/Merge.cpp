#include "sync/Merge.h"

#include <optional>

namespace dunmar::sync {

namespace {

using Value = const QByteArray *; // none: absent

Value decide(Value b, Value l, Value r)
{
    const auto same = [](Value x, Value y) { return (!x && !y) || (x && y && *x == *y); };
    if (l && r && *l == *r)
        return l;
    if (!l && !r)
        return nullptr;
    if (l && b && *l == *b)
        return r;
    if (!l && !b)
        return r;
    if (l)
        return l;
    // Deleted here: the deletion wins over no change, a change there wins over it.
    return same(r, b) ? nullptr : r;
}

} // namespace

ItemMap merge(const ItemMap &base, const ItemMap &local, const ItemMap &remote)
{
    ItemMap out;
    auto bi = base.constBegin(), li = local.constBegin(), ri = remote.constBegin();
    const auto be = base.constEnd(), le = local.constEnd(), re = remote.constEnd();
    // One walk over the three sorted maps at once.
    while (bi != be || li != le || ri != re) {
        const QString *next = nullptr;
        for (const QString *k : {bi != be ? &bi.key() : nullptr, li != le ? &li.key() : nullptr,
                                 ri != re ? &ri.key() : nullptr}) {
            if (k && (!next || *k < *next))
                next = k;
        }
        const QString key = *next;
        Value b = nullptr, l = nullptr, r = nullptr;
        if (bi != be && bi.key() == key)
            b = &(bi++).value();
        if (li != le && li.key() == key)
            l = &(li++).value();
        if (ri != re && ri.key() == key)
            r = &(ri++).value();
        if (const Value v = decide(b, l, r))
            out.insert(out.constEnd(), key, *v);
    }
    return out;
}

ItemMap withBaseForMissing(const ItemMap &local, const ItemMap &base)
{
    ItemMap out = local;
    for (auto it = base.constBegin(); it != base.constEnd(); ++it) {
        if (!out.contains(it.key()))
            out.insert(it.key(), it.value());
    }
    return out;
}

Changes changesFrom(const ItemMap &exported, const ItemMap &merged)
{
    Changes out;
    auto ei = exported.constBegin(), mi = merged.constBegin();
    const auto ee = exported.constEnd(), me = merged.constEnd();
    while (ei != ee || mi != me) {
        if (mi == me || (ei != ee && ei.key() < mi.key())) {
            out.removed.append((ei++).key());
        } else if (ei == ee || mi.key() < ei.key()) {
            out.changed.insert(out.changed.constEnd(), mi.key(), mi.value());
            ++mi;
        } else {
            if (ei.value() != mi.value())
                out.changed.insert(out.changed.constEnd(), mi.key(), mi.value());
            ++ei;
            ++mi;
        }
    }
    return out;
}

} // namespace dunmar::sync
