#include "chat/ChatMessageActions.h"

#include "kit/UiText.h"
#include "messenger/ChatOpening.h"

#include <algorithm>

namespace dunmar::chatmenu {

const QStringList &reactionChoices()
{
    static const QStringList choices{QStringLiteral("❤️"), QStringLiteral("👍"), QStringLiteral("😂"),
                                     QStringLiteral("😮"), QStringLiteral("😢"), QStringLiteral("🙏")};
    return choices;
}

QString readableText(const ChatMessage &message)
{
    return chatWrittenText(message).value_or(QString());
}

bool hasReadableText(const ChatMessage &message)
{
    return !readableText(message).isEmpty();
}

QList<Action> messageActions(const ChatMessage &message, const QString &me)
{
    const bool readable = hasReadableText(message);
    // A sealed text that did not open has nothing of its own to pass on.
    const bool standIn = !message.text.isEmpty() && !readable && !message.attach;
    QList<Action> out{{uiText("Ответить"), QStringLiteral("arrowshape.turn.up.left"), false}};
    if (readable) {
        out.append({uiText("Цитировать…"), QStringLiteral("text.quote"), false});
        out.append({uiText("Скопировать"), QStringLiteral("doc.on.doc"), false});
    }
    if (!standIn)
        out.append({uiText("Переслать"), QStringLiteral("arrowshape.turn.up.right"), false});
    if (!message.sender.isEmpty() && message.sender != me)
        out.append({uiText("Пожаловаться"), QStringLiteral("exclamationmark.bubble"), true});
    out.append({uiText("Удалить"), QStringLiteral("trash"), true});
    return out;
}

Placement placement(QSizeF area, QRectF bubble, bool mine, int actions)
{
    const qreal W = area.width(), H = area.height();
    const qreal list = actions * actionHeight;
    const qreal rx = mine ? std::min(bubble.right() - stripWidth, W - margin - stripWidth)
                          : std::max(bubble.left(), margin);
    qreal lx = mine ? std::min(bubble.right() - panelWidth, W - margin - panelWidth) : bubble.left();
    if (!mine && lx < margin)
        lx = margin;
    const qreal ph = std::min(std::max(H - 2 * margin - stripHeight - list - 2 * gap, smallestCopy), bubble.height());
    const qreal ry = std::min(std::max(H - margin - (list + gap + stripHeight + gap + ph), margin),
                              std::max(bubble.top() - stripHeight - gap, margin));
    const qreal py = ry + stripHeight + gap;
    Placement p;
    p.strip = {std::max(rx, margin), ry};
    p.copy = {bubble.left(), py};
    p.copyHeight = ph;
    p.panel = {std::max(lx, margin), py + ph + gap};
    return p;
}

} // namespace dunmar::chatmenu
