#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// What the message menu offers for one message and where its parts stand.
namespace dunmar::chatmenu {

using cloud::ChatMessage;

// The six reactions, in the order of the menu's strip.
const QStringList &reactionChoices();

struct Action {
    QString title, icon;
    bool destructive = false;
    bool operator==(const Action &) const = default;
};

// What the sender wrote (`chatWrittenText`), empty for a stand-in the opening
// put in place of a sealed text it could not read; our warnings above a text
// are not part of it.
QString readableText(const ChatMessage &message);
bool hasReadableText(const ChatMessage &message);

// "Ответить"; "Цитировать…" and "Скопировать" for a readable text;
// "Переслать" unless nothing readable would go; "Пожаловаться" for another
// person's message; "Удалить".
QList<Action> messageActions(const ChatMessage &message, const QString &me);

// The menu over an area of `area`: the strip above the lifted bubble copy,
// the action panel below it, all kept 12 points off the edges.
struct Placement {
    QPointF strip, copy, panel;
    qreal copyHeight = 0;
    bool operator==(const Placement &) const = default;
};
inline constexpr qreal stripHeight = 52, stripWidth = 288, gap = 10, panelWidth = 250, actionHeight = 46,
                       margin = 12, smallestCopy = 80;
Placement placement(QSizeF area, QRectF bubble, bool mine, int actions);

} // namespace dunmar::chatmenu
