#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// How the room names a replied message: in the bubble's reply header and in
// the reply bar over the composer.
namespace dunmar::chatreply {

using cloud::ChatMessage;
using cloud::ChatReply;
using cloud::ChatRoom;

struct Context {
    const ChatRoom &room;
    const QMap<QString, QString> &names;
    const QString &me;
    const QList<ChatMessage> &messages;
    const QSet<QString> &gone;
};

// The author: the reply's sender, else the listed message's, else "Сообщение".
// Without nameOnly, "Цитата: " or "Ответ: " goes first.
QString preview(const Context &c, const ChatReply &reply, bool nameOnly, bool isQuote);
// "Сообщение удалено" for a message gone, else the carried text, else the
// listed message's preview, else "Сообщение".
QString barText(const Context &c, const ChatReply &reply);

// The reply that answers a whole message.
ChatReply replyTo(const ChatMessage &message);
// The reply that quotes a phrase of it (at most 300 characters of it).
ChatReply quoteOf(const ChatMessage &message, const QString &phrase);

// The phrase a selection picks: empty unless the range (in UTF-16 units, as
// QString counts) is not empty and lies within the text; trimmed of blanks
// and line breaks at both ends.
QString selectedText(const QString &text, qsizetype location, qsizetype length);

} // namespace dunmar::chatreply
