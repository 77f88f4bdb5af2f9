#include "chat/ChatListRules.h"

#include "chat/ChatSearch.h"
#include "cloud/DunmarCloud.h"
#include "kit/DateFormat.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "messenger/ChatOpening.h"
#include "people/NameRules.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <algorithm>

namespace dunmar {

QString chatSeenKey(const QString &room)
{
    return QStringLiteral("chatSeen-") + room;
}

bool hasUnread(const cloud::ChatRoom &room, double seenSeconds, const std::optional<QString> &account)
{
    if (!room.lastAt)
        return false;
    const double last = double(room.lastAt->toMSecsSinceEpoch()) / 1000.0;
    if (!(last > seenSeconds))
        return false;
    return room.lastSender != account;
}

bool hasUnread(const cloud::ChatRoom &room, const SettingsSuite &settings)
{
    return hasUnread(room, settings.numberValue(chatSeenKey(room.id)).value_or(0.0),
                     settings.stringValue(DunmarCloud::accountKey));
}

int unreadRoomCount(const QList<cloud::ChatRoom> &rooms, const SettingsSuite &settings)
{
    return int(std::count_if(rooms.begin(), rooms.end(),
                             [&](const cloud::ChatRoom &room) { return hasUnread(room, settings); }));
}

QString shortChatTime(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    const bool today = date.toTimeZone(zone).date() == now.toTimeZone(zone).date();
    return today ? timeFormatter().format(date, zone) : shortDayTimeFormatter().format(date, zone);
}

QString shortChatTime(const QDateTime &date)
{
    const Clock &clock = Clock::instance();
    return shortChatTime(date, clock.now(), clock.timeZone());
}

bool roomOrder(const cloud::ChatRoom &a, const cloud::ChatRoom &b)
{
    const bool aTeam = a.kind == QLatin1String("team");
    const bool bTeam = b.kind == QLatin1String("team");
    if (aTeam != bTeam)
        return aTeam;
    if (!a.lastAt)
        return false;
    return !b.lastAt || *a.lastAt > *b.lastAt;
}

QList<cloud::ChatRoom> sortedRooms(QList<cloud::ChatRoom> rooms)
{
    std::stable_sort(rooms.begin(), rooms.end(), roomOrder);
    return rooms;
}

std::optional<QString> lastMessagePreview(const cloud::ChatRoom &room, const QString &me)
{
    if (!room.lastText)
        return std::nullopt;
    if (room.lastRef == QStringLiteral("deleted"))
        return uiText("Сообщение удалено");
    if (room.lastText->isEmpty())
        return uiText("Вложение");
    if (room.lastText->startsWith(QLatin1String("e2c1:"))) {
        const QString text = openChatText(*room.lastText, room.id, room.lastSender.value_or(QString()), me).text;
        return text.isEmpty() ? uiText("Вложение") : text;
    }
    return *room.lastText;
}

QString roomPreviewLine(const cloud::ChatRoom &room, const QString &me)
{
    const auto preview = lastMessagePreview(room, me);
    if (!preview)
        return uiText("Нет сообщений");
    if (room.lastSender && *room.lastSender == me)
        return uiText("Вы: %1").arg(*preview);
    return *preview;
}

QString roomTitleLine(const cloud::ChatRoom &room)
{
    // Names from others: cleaned of direction controls, isolated where they read right to left.
    const QString title = isolatedName(room.title);
    if (room.kind == QLatin1String("team"))
        return uiText("Общий · %1").arg(title);
    if (room.kind == QLatin1String("group"))
        return title + QStringLiteral(" · ") + QString::number(room.members ? room.members->size() : 0);
    return title;
}

QString chatFilterKey(ChatFilter filter)
{
    switch (filter) {
    case ChatFilter::All:
        return QStringLiteral("all");
    case ChatFilter::Direct:
        return QStringLiteral("direct");
    case ChatFilter::Groups:
        return QStringLiteral("groups");
    case ChatFilter::Calls:
        return QStringLiteral("calls");
    case ChatFilter::Support:
        return QStringLiteral("support");
    }
    return QStringLiteral("all");
}

std::optional<ChatFilter> chatFilterFromKey(const QString &key)
{
    for (ChatFilter f : chatFilters)
        if (chatFilterKey(f) == key)
            return f;
    return std::nullopt;
}

QString chatFilterTitle(ChatFilter filter)
{
    switch (filter) {
    case ChatFilter::All:
        return uiText("Все");
    case ChatFilter::Direct:
        return uiText("Личные");
    case ChatFilter::Groups:
        return uiText("Группы");
    case ChatFilter::Calls:
        return uiText("Звонки");
    case ChatFilter::Support:
        return uiText("Поддержка");
    }
    return {};
}

ChatSupportRow chatSupportRow(bool owner, int count)
{
    const bool strong = count >= 1;
    if (owner)
        return {uiText("Ответы пользователям"),
                strong ? uiText("Ждут ответа: %1").arg(count) : uiText("Обращения из «Поддержки»"),
                QStringLiteral("tray.full"), strong};
    return {uiText("Поддержка Дунмара"), strong ? uiText("Новый ответ") : uiText("Напишите — ответим здесь же"),
            QStringLiteral("bubble.left.and.text.bubble.right.fill"), strong};
}

bool isChatSearch(const QString &query)
{
    return !trimHorizontal(query).isEmpty();
}

QList<cloud::ChatRoom> visibleRooms(const QList<cloud::ChatRoom> &rooms, ChatFilter filter, const QString &query,
                                    const QMap<QString, QString> &names,
                                    const std::function<bool(const QString &)> &isBlocked,
                                    const std::function<bool(const cloud::ChatRoom &)> &matches)
{
    const bool searching = isChatSearch(query);
    QList<cloud::ChatRoom> out;
    for (const cloud::ChatRoom &room : rooms) {
        const bool direct = room.kind == QLatin1String("direct");
        if (direct && room.account && isBlocked && isBlocked(*room.account))
            continue;
        if (searching) {
            if (matches ? matches(room) : chatRoomMatchesQuery(query, room, names))
                out << room;
            continue;
        }
        const bool group = room.kind == QLatin1String("group") || room.kind == QLatin1String("team");
        if (filter == ChatFilter::All || (filter == ChatFilter::Direct && direct)
            || (filter == ChatFilter::Groups && group))
            out << room;
    }
    return out;
}

bool roomShowsCallButtons(const cloud::ChatRoom &room)
{
    return room.kind == QLatin1String("direct");
}

} // namespace dunmar
