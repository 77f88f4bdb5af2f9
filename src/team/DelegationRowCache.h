#pragma once

#include "team/Delegation.h"

#include <QHash>
#include <QStringList>

namespace dunmar {

// One assignment of a lazily made list as the last refresh met it: its key,
// its index in the store, the store's revision of it and its place in the
// list (Place: compared with ==).
template <class Place>
struct KeptRow {
    QUuid id;
    QString key; // the row's key: the id without braces
    qsizetype at = 0;
    quint64 revision = 0;
    Place place;
    quint64 pass = 0; // the refresh that last met it; 0 for none yet

    // Met by refresh `thisPass`; true when its row has to be made anew: it was
    // met before and its record or place changed since, or every row is stale.
    bool meet(quint64 thisPass, qsizetype index, quint64 newRevision, const Place &newPlace, bool allStale)
    {
        const bool stale = pass != 0 && (allStale || revision != newRevision || !(place == newPlace));
        at = index;
        revision = newRevision;
        place = newPlace;
        pass = thisPass;
        return stale;
    }
};

// Where each assignment of a lazily made list stood at the last refresh. A
// refresh meets the records in list order; a row whose record or place
// changed since, or every row when the stamp (the day, the zone, the
// language) changed, is named stale so that the list describes it anew.
template <class Place>
class DelegationRowCache
{
public:
    using Entry = KeptRow<Place>;

    // Starts a refresh.
    void begin(const QString &stamp)
    {
        ++m_pass;
        m_allStale = stamp != m_stamp;
        m_stamp = stamp;
    }

    // Another store: its revisions say nothing of these rows.
    void clear() { m_entries.clear(); }

    // Meets `d`, at index `at` of the store with `revision`, at `place`: its
    // key goes to `keys`, and to `stale` when its row has to be made anew. An
    // id met before in this refresh keeps its first row only.
    void add(const Delegation &d, qsizetype at, quint64 revision, const Place &place, QStringList &keys, QStringList &stale)
    {
        auto it = m_entries.find(d.id);
        if (it == m_entries.end())
            it = m_entries.insert(d.id, Entry{d.id, d.id.toString(QUuid::WithoutBraces)});
        else if (it->pass == m_pass)
            return;
        if (it->meet(m_pass, at, revision, place, m_allStale))
            stale.append(it->key);
        keys.append(it->key);
    }

    // Ends a refresh: the records not met are dropped.
    void end()
    {
        m_entries.removeIf([pass = m_pass](const auto &entry) { return entry.value().pass != pass; });
    }

    // The entry of a record met in the last refresh, or null.
    const Entry *find(const QUuid &id) const
    {
        const auto it = m_entries.constFind(id);
        return it == m_entries.cend() ? nullptr : &it.value();
    }

private:
    QHash<QUuid, Entry> m_entries;
    quint64 m_pass = 0;
    QString m_stamp;
    bool m_allStale = false;
};

} // namespace dunmar
