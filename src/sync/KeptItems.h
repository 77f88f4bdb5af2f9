#pragma once

#include "sync/Merge.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::sync {

// Items of another device that this one cannot read. The local record with
// that id stays as it was, and the item is exported in its place, so that it
// is neither lost nor deleted, until a readable item comes or the record
// changes here. Kept beside the base, "<name>.<account>.kept.json".
class KeptItems
{
public:
    struct Entry {
        QByteArray item;
        std::optional<QByteArray> local; // this device's export when it was kept
        bool pending = false;            // waiting for its data, not unreadable
    };

    KeptItems(QString path);

    bool isEmpty() const { return m_entries.isEmpty(); }
    bool hasPending() const;
    const QHash<QString, Entry> &entries() const { return m_entries; }

    // The export with the kept items in place of unchanged local ones; an
    // entry whose record changed here is dropped.
    ItemMap substitute(ItemMap local);
    // After an apply: keeps the undecodable items, drops the entries that
    // now have a readable item or none.
    void update(const ItemMap &merged, const ItemMap &localBefore, const QStringList &undecodable,
                const QStringList &pending = {});

private:
    void load();
    void save() const;

    QString m_path;
    QHash<QString, Entry> m_entries;
};

} // namespace dunmar::sync
