#include "chat/ChatReplyText.h"

#include "chat/ChatRoomRules.h"
#include "chat/ChatSearch.h"
#include "kit/UiText.h"
#include "platform/Graphemes.h"

namespace dunmar::chatreply {

namespace {
const ChatMessage *listed(const Context &c, const QString &id)
{
    for (const ChatMessage &m : c.messages)
        if (m.id == id)
            return &m;
    return nullptr;
}
} // namespace

QString preview(const Context &c, const ChatReply &reply, bool nameOnly, bool isQuote)
{
    QString author = reply.sender;
    if (author.isEmpty())
        if (const ChatMessage *m = listed(c, reply.id))
            author = m->sender;
    const QString label = author.isEmpty() ? uiText("Сообщение")
                                           : chatroom::senderName(c.room, c.names, c.me, author, false);
    if (nameOnly)
        return label;
    return (isQuote ? uiText("Цитата: ") : uiText("Ответ: ")) + label;
}

QString barText(const Context &c, const ChatReply &reply)
{
    if (c.gone.contains(reply.id))
        return uiText("Сообщение удалено");
    if (!reply.text.isEmpty())
        return reply.text;
    if (const ChatMessage *m = listed(c, reply.id))
        return chatMessagePreviewText(*m);
    return uiText("Сообщение");
}

ChatReply replyTo(const ChatMessage &message)
{
    return {message.id, chatMessagePreviewText(message), message.sender};
}

ChatReply quoteOf(const ChatMessage &message, const QString &phrase)
{
    return {message.id, leftGraphemes(phrase, 300), message.sender};
}

QString selectedText(const QString &text, qsizetype location, qsizetype length)
{
    if (length <= 0 || location < 0 || text.isEmpty() || location + length > text.size())
        return {};
    return text.mid(location, length).trimmed();
}

} // namespace dunmar::chatreply
