#include "backend/TestBackend.h"

#include <QJsonArray>

namespace dunmar::test {

void TestBackend::joinTeamRoom(const QString &team, const QString &account)
{
    const QString id = QStringLiteral("team-") + team;
    QJsonObject room = rooms.value(id);
    room.insert(QStringLiteral("title"), teams.value(team).value(QLatin1String("name")).toString());
    room.insert(QStringLiteral("kind"), QStringLiteral("team"));
    QJsonArray members = room.value(QLatin1String("members")).toArray();
    if (!members.contains(QJsonValue(account)))
        members.append(account);
    room.insert(QStringLiteral("members"), members);
    rooms.insert(id, room);
}

QJsonObject TestBackend::roomEntryFor(const QJsonObject &room, const QString &account)
{
    QJsonObject entry = room;
    if (room.value(QLatin1String("kind")).toString() != QLatin1String("direct") || room.contains(QLatin1String("account")))
        return entry;
    for (const QJsonValue &member : room.value(QLatin1String("members")).toArray()) {
        const QString other = member.toString();
        if (other == account || other.isEmpty())
            continue;
        entry.insert(QStringLiteral("account"), other);
        const auto found = accounts.find(other);
        const QString name = found == accounts.end() ? QString() : found->second.profile.value(QLatin1String("name")).toString();
        if (!name.isEmpty())
            entry.insert(QStringLiteral("title"), name);
        break;
    }
    return entry;
}

} // namespace dunmar::test
