#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace dunmar {

// The inner ids of the envelopes a room has shown, each with the server id
// of the first message that carried it: the newest `kept`, sealed in the
// chat cache as "guard|<room id>" so that a replay is caught after a restart.
class ChatReplayGuard
{
public:
    static constexpr int kept = 2000;
    static QString itemName(const QString &room) { return QStringLiteral("guard|") + room; }

    std::optional<QString> serverIdOf(const QString &inner) const;
    // A new inner id; the oldest goes once more than `kept` are held.
    void remember(const QString &inner, const QString &serverId);
    // Entries read back from the cache, older than every entry held now.
    void takeOlder(const ChatReplayGuard &stored);
    int size() const { return int(m_order.size()); }

    // A JSON array of [inner, server id] pairs, oldest first; bytes that do
    // not read give an empty guard, pairs that do not read are skipped.
    QByteArray toBytes() const;
    static ChatReplayGuard fromBytes(const QByteArray &bytes);

    bool loaded = false; // the stored guard was read (or found missing)

private:
    void trim();
    QList<std::pair<QString, QString>> m_order; // oldest first
    QHash<QString, QString> m_first;
};

} // namespace dunmar
