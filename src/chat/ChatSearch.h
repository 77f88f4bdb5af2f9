#pragma once

#include "cloud/CloudRecords.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace dunmar {

// The one-line stand-in of a message where it is referred to: "Сообщение
// удалено", else its text on one line (at most 140 characters), else its
// attachment, else "Сообщение".
QString chatMessagePreviewText(const cloud::ChatMessage &message);

// The names a room is searched by: its title, "Общий" for a team room, the
// members' names from the names map.
QStringList chatRoomSearchNames(const cloud::ChatRoom &room, const QMap<QString, QString> &names);
// Whether the room matches the search text: a query with no letter or digit
// matches every room; else one of its names holds the query, or agrees with it
// up to a case ending.
bool chatRoomMatchesQuery(const QString &query, const cloud::ChatRoom &room, const QMap<QString, QString> &names);

// Lower-cased, "ё" as "е", the runs of letters and digits joined by single spaces.
QString chatSearchForm(const QString &text);

// A room's searchable names with their search forms, worked out once per room list.
struct ChatSearchNames {
    QStringList names, forms;
};
ChatSearchNames chatSearchNamesOf(const cloud::ChatRoom &room, const QMap<QString, QString> &names);
// A search text worked out once: its search form and the letters a name must
// hold to agree with it up to a case ending (empty when none can).
struct ChatQuery {
    QString text, form, stem;
};
ChatQuery chatQueryOf(const QString &query);
// chatRoomMatchesQuery over names worked out before.
bool chatNamesMatchQuery(const ChatQuery &query, const ChatSearchNames &names);

} // namespace dunmar
