#include "messenger/ChatReplayGuard.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dunmar {

std::optional<QString> ChatReplayGuard::serverIdOf(const QString &inner) const
{
    const auto it = m_first.constFind(inner);
    if (it == m_first.constEnd())
        return std::nullopt;
    return *it;
}

void ChatReplayGuard::remember(const QString &inner, const QString &serverId)
{
    if (m_first.contains(inner))
        return;
    m_order.append({inner, serverId});
    m_first.insert(inner, serverId);
    trim();
}

void ChatReplayGuard::takeOlder(const ChatReplayGuard &stored)
{
    QList<std::pair<QString, QString>> order;
    for (const auto &entry : stored.m_order)
        if (!m_first.contains(entry.first))
            order.append(entry);
    for (const auto &entry : std::as_const(order))
        m_first.insert(entry.first, entry.second);
    order.append(m_order);
    m_order = std::move(order);
    trim();
}

void ChatReplayGuard::trim()
{
    while (m_order.size() > kept)
        m_first.remove(m_order.takeFirst().first);
}

QByteArray ChatReplayGuard::toBytes() const
{
    QJsonArray pairs;
    for (const auto &[inner, server] : m_order)
        pairs.append(QJsonArray{inner, server});
    return QJsonDocument(pairs).toJson(QJsonDocument::Compact);
}

ChatReplayGuard ChatReplayGuard::fromBytes(const QByteArray &bytes)
{
    ChatReplayGuard guard;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    for (const QJsonValue &entry : doc.array()) {
        const QJsonArray pair = entry.toArray();
        if (pair.size() == 2 && pair.at(0).isString() && pair.at(1).isString())
            guard.remember(pair.at(0).toString(), pair.at(1).toString());
    }
    return guard;
}

} // namespace dunmar
