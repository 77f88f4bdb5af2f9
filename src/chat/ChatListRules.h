#pragma once

#include "cloud/CloudRecords.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace dunmar {

class SettingsSuite;

// The settings key of the moment up to which a room counts as seen
// (seconds since 1970, floating point; absent reads as 0).
QString chatSeenKey(const QString &room);

// A room holds a message the user has not seen: it has a last message,
// stamped strictly after the seen mark, from a sender other than the own
// account (two absent values count as equal).
bool hasUnread(const cloud::ChatRoom &room, double seenSeconds, const std::optional<QString> &account);
// The same with the seen mark and the own account ("dunmarCloudAccount") read from the settings.
bool hasUnread(const cloud::ChatRoom &room, const SettingsSuite &settings);
int unreadRoomCount(const QList<cloud::ChatRoom> &rooms, const SettingsSuite &settings);

// "H:mm" for a moment of today in the zone, "EE, d MMM, H:mm" otherwise.
QString shortChatTime(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);
// The same against the process clock.
QString shortChatTime(const QDateTime &date);

// Team rooms first, then the latest last message first; no last message is the distant past.
bool roomOrder(const cloud::ChatRoom &a, const cloud::ChatRoom &b);
// A stable sort by roomOrder.
QList<cloud::ChatRoom> sortedRooms(QList<cloud::ChatRoom> rooms);

// The last message as the row reads it, before the "Вы: " prefix; none without one.
std::optional<QString> lastMessagePreview(const cloud::ChatRoom &room, const QString &me);
// The row's second line: the preview with "Вы: " for the own message, or "Нет сообщений".
QString roomPreviewLine(const cloud::ChatRoom &room, const QString &me);
// The row's title: "Общий · <title>" for a team room, "<title> · <members>" for a group.
QString roomTitleLine(const cloud::ChatRoom &room);
// Direct rooms carry the call buttons.
bool roomShowsCallButtons(const cloud::ChatRoom &room);

// The chips of the chat list, in order.
// Calls lists no rooms: the chat list shows the call history instead.
enum class ChatFilter { All, Direct, Groups, Calls, Support };
QString chatFilterKey(ChatFilter filter);
std::optional<ChatFilter> chatFilterFromKey(const QString &key);
QString chatFilterTitle(ChatFilter filter);
inline constexpr ChatFilter chatFilters[] = {ChatFilter::All, ChatFilter::Direct, ChatFilter::Groups, ChatFilter::Calls,
                                             ChatFilter::Support};

// The support row under the support chip: the owner's way into the inbox,
// everybody else's into the support chat; `count` is the waiting requests or
// the unseen answers.
struct ChatSupportRow {
    QString title;
    QString subtitle;
    QString icon;
    bool strong = false; // count 1 or more: semibold title, the badge
};
ChatSupportRow chatSupportRow(bool owner, int count);

// The query counts as a search once spaces and tabs are trimmed from its ends and something is left.
bool isChatSearch(const QString &query);
// The rooms the list shows, in the order of `rooms`: direct rooms with a
// blocked account dropped, then the search (which ignores the filter) or the filter.
// `matches`, when given, stands for chatRoomMatchesQuery of the query (a caller's index).
QList<cloud::ChatRoom> visibleRooms(const QList<cloud::ChatRoom> &rooms, ChatFilter filter, const QString &query,
                                    const QMap<QString, QString> &names,
                                    const std::function<bool(const QString &)> &isBlocked,
                                    const std::function<bool(const cloud::ChatRoom &)> &matches = {});

} // namespace dunmar
