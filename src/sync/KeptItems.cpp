#include "sync/KeptItems.h"

#include "platform/JsonFile.h"
#include "platform/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace dunmar::sync {

KeptItems::KeptItems(QString path) : m_path(std::move(path))
{
    load();
}

void KeptItems::load()
{
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return;
    const JsonFile::Read read = JsonFile::read(m_path);
    const QJsonObject items = read.document.object().value(QLatin1String("items")).toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonObject e = it.value().toObject();
        if (!e.value(QLatin1String("item")).isString())
            continue;
        Entry entry;
        entry.item = QByteArray::fromBase64(e.value(QLatin1String("item")).toString().toLatin1());
        entry.pending = e.value(QLatin1String("pending")).toBool();
        if (e.value(QLatin1String("local")).isString())
            entry.local = QByteArray::fromBase64(e.value(QLatin1String("local")).toString().toLatin1());
        m_entries.insert(it.key(), entry);
    }
}

void KeptItems::save() const
{
    if (m_path.isEmpty())
        return;
    if (m_entries.isEmpty()) {
        QFile::remove(m_path);
        return;
    }
    QJsonObject items;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        QJsonObject e{{QStringLiteral("item"), QString::fromLatin1(it->item.toBase64())}};
        if (it->local)
            e.insert(QStringLiteral("local"), QString::fromLatin1(it->local->toBase64()));
        if (it->pending)
            e.insert(QStringLiteral("pending"), true);
        items.insert(it.key(), e);
    }
    JsonFile::write(m_path, QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}));
}

ItemMap KeptItems::substitute(ItemMap local)
{
    bool dropped = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const auto here = local.constFind(it.key());
        const std::optional<QByteArray> now =
            here == local.constEnd() ? std::nullopt : std::optional<QByteArray>(here.value());
        if (now == it->local) {
            local.insert(it.key(), it->item);
            ++it;
        } else {
            it = m_entries.erase(it);
            dropped = true;
        }
    }
    if (dropped)
        save();
    return local;
}

bool KeptItems::hasPending() const
{
    for (const Entry &e : m_entries)
        if (e.pending)
            return true;
    return false;
}

void KeptItems::update(const ItemMap &merged, const ItemMap &localBefore, const QStringList &undecodable,
                       const QStringList &pending)
{
    bool changed = false;
    QSet<QString> unreadable(undecodable.begin(), undecodable.end());
    unreadable.unite(QSet<QString>(pending.begin(), pending.end()));
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!unreadable.contains(it.key())) {
            it = m_entries.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const QString &id : undecodable + pending) {
        Entry entry;
        entry.item = merged.value(id);
        entry.pending = pending.contains(id);
        const auto here = localBefore.constFind(id);
        if (here != localBefore.constEnd())
            entry.local = here.value();
        if (const auto old = m_entries.constFind(id);
            old != m_entries.constEnd() && old->item == entry.item && old->pending == entry.pending)
            continue; // already kept; its local bytes are the ones from then
        m_entries.insert(id, entry);
        changed = true;
    }
    if (changed)
        save();
}

} // namespace dunmar::sync
