#pragma once

#include "team/Delegation.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace dunmar {

// The list rows of assignments as last described, kept while the record (by
// the store's revision of it) and its place in the list (Place: compared with ==, adds its keys to a row with
// apply) stay the same. A kept row is shared, so KeyedListModel compares it at
// no cost; a row whose place alone changed keeps the record's description.
template <class Place>
class DelegationRowCache
{
public:
    // Starts a refresh; a new stamp (the day, the zone, the language) describes every row anew.
    void begin(const QString &stamp)
    {
        ++m_pass;
        if (stamp != m_stamp) {
            m_entries.clear();
            m_stamp = stamp;
        }
    }

    // Another store: its revisions say nothing of these rows.
    void clear() { m_entries.clear(); }

    // Appends the row of `d` (at `revision`) at `place`; describe(d) gives the
    // record's own keys. An id met before in this refresh keeps its first row only.
    template <class Describe>
    void add(const Delegation &d, quint64 revision, const Place &place, Describe describe, QList<QVariantMap> &rows,
             QStringList &keys)
    {
        auto it = m_entries.find(d.id);
        if (it != m_entries.end() && it->pass == m_pass)
            return;
        if (it == m_entries.end() || it->revision != revision) {
            QVariantMap row = describe(d);
            place.apply(row);
            Entry e{revision, place, std::move(row), d.id.toString(QUuid::WithoutBraces), 0};
            it = m_entries.insert(d.id, std::move(e));
        } else if (!(it->place == place)) {
            it->place = place;
            place.apply(it->row);
        }
        it->pass = m_pass;
        rows.append(it->row);
        keys.append(it->key);
    }

    // Ends a refresh: the rows not met are dropped.
    void end()
    {
        m_entries.removeIf([pass = m_pass](const auto &entry) { return entry.value().pass != pass; });
    }

private:
    struct Entry {
        quint64 revision = 0;
        Place place;
        QVariantMap row;
        QString key; // the row's "id"
        quint64 pass = 0;
    };
    QHash<QUuid, Entry> m_entries;
    quint64 m_pass = 0;
    QString m_stamp;
};

} // namespace dunmar
