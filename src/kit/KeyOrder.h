#pragma once

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace dunmar::keyOrder {

// The role names both keyed list models give QML: "key" at `keyRole`, "row"
// after it, then one per extra key.
inline QHash<int, QByteArray> roleNames(int keyRole, const QStringList &extra)
{
    QHash<int, QByteArray> names{{keyRole, "key"}, {keyRole + 1, "row"}};
    for (qsizetype i = 0; i < extra.size(); ++i)
        names.insert(keyRole + 2 + int(i), extra[i].toUtf8());
    return names;
}

// Brings the ids have[from, oldEnd) to keys[from, from + wanted.size()) by
// single-row steps: the ids gone removed from the back, then each new place
// filled by an insert or a move. `wanted` gives each id of that span its new
// place. The steps are the caller's (they keep its rows in step with `have`):
//   remove(i); insert(i): keys[i] at i; move(from, to): as QList::move;
//   placed(i): have[i] is keys[i] now.
template<typename Remove, typename Insert, typename Move, typename Placed>
void walk(const QStringList &have, const QStringList &keys, const QHash<QString, qsizetype> &wanted, qsizetype from,
          qsizetype oldEnd, Remove &&remove, Insert &&insert, Move &&move, Placed &&placed)
{
    const qsizetype newEnd = from + wanted.size();
    for (qsizetype i = oldEnd - 1; i >= from; --i)
        if (!wanted.contains(have[i]))
            remove(i);

    // Now every current id is wanted: walk the new order.
    for (qsizetype i = from; i < newEnd; ++i) {
        const QString &k = keys[i];
        if (i >= have.size() || have[i] != k) {
            const qsizetype j = have.indexOf(k, i + 1);
            if (j < 0) {
                insert(i);
                continue;
            }
            // The id at i may be the one that moved (down): move it to its place instead.
            const qsizetype here = wanted.value(have[i]);
            if (j == i + 1 && here > i + 1)
                move(i, std::min(here, have.size() - 1));
            else
                move(j, i);
        }
        placed(i);
    }
}

} // namespace dunmar::keyOrder
