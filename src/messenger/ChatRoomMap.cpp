#include "messenger/ChatRoomMap.h"

namespace dunmar {

namespace {

void putText(QVariantMap &map, const char *key, const std::optional<QString> &value)
{
    if (value)
        map.insert(QLatin1String(key), *value);
}

std::optional<QString> textOf(const QVariantMap &map, const char *key)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace

QVariantMap chatRoomToMap(const cloud::ChatRoom &room)
{
    QVariantMap map{{QStringLiteral("id"), room.id},
                    {QStringLiteral("title"), room.title},
                    {QStringLiteral("kind"), room.kind}};
    putText(map, "lastText", room.lastText);
    if (room.lastAt)
        map.insert(QStringLiteral("lastAt"), cloud::formatTime(*room.lastAt));
    putText(map, "lastSender", room.lastSender);
    putText(map, "account", room.account);
    putText(map, "group", room.group);
    if (room.members)
        map.insert(QStringLiteral("members"), *room.members);
    putText(map, "owner", room.owner);
    putText(map, "lastRef", room.lastRef);
    return map;
}

cloud::ChatRoom chatRoomFromMap(const QVariantMap &map)
{
    cloud::ChatRoom room;
    room.id = textOf(map, "id").value_or(QString());
    room.title = textOf(map, "title").value_or(QString());
    room.kind = textOf(map, "kind").value_or(room.kind);
    room.lastText = textOf(map, "lastText");
    if (const auto at = textOf(map, "lastAt"))
        room.lastAt = cloud::parseTime(*at);
    room.lastSender = textOf(map, "lastSender");
    room.account = textOf(map, "account");
    room.group = textOf(map, "group");
    if (const auto it = map.constFind(QStringLiteral("members")); it != map.cend())
        room.members = it->toStringList();
    room.owner = textOf(map, "owner");
    room.lastRef = textOf(map, "lastRef");
    return room;
}

} // namespace dunmar
