#pragma once

#include <QHash>
#include <QSet>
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

// Brings the ids have[from, oldEnd) to keys[from, from + wanted.size()):
// the ids gone removed from the back, a run of neighbours at a time, then each
// new place filled by an insert (of the run of new ids starting there) or a
// move. `wanted` gives each id of that span its new place. The steps are the
// caller's (they keep its rows in step with `have`):
//   remove(i, n): have[i, i + n) go; insert(i, n): keys[i, i + n) at i;
//   move(from, to): as QList::move; placed(i): have[i], not inserted by
//   this walk, is keys[i] now.
template<typename Remove, typename Insert, typename Move, typename Placed>
void walk(const QStringList &have, const QStringList &keys, const QHash<QString, qsizetype> &wanted, qsizetype from,
          qsizetype oldEnd, Remove &&remove, Insert &&insert, Move &&move, Placed &&placed)
{
    const qsizetype newEnd = from + wanted.size();
    for (qsizetype i = oldEnd - 1; i >= from; --i) {
        if (wanted.contains(have[i]))
            continue;
        const qsizetype last = i;
        while (i > from && !wanted.contains(have[i - 1]))
            --i;
        remove(i, last - i + 1);
    }

    // Now every current id is wanted; those of the span are all that may move.
    QSet<QString> present;
    present.reserve(have.size() - from);
    for (qsizetype i = from; i < have.size(); ++i)
        present.insert(have[i]);
    for (qsizetype i = from; i < newEnd; ++i) {
        const QString &k = keys[i];
        if (i >= have.size() || have[i] != k) {
            if (!present.contains(k)) {
                qsizetype n = 1;
                while (i + n < newEnd && !present.contains(keys[i + n]))
                    ++n;
                insert(i, n);
                i += n - 1;
                continue;
            }
            const qsizetype j = have.indexOf(k, i + 1);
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
