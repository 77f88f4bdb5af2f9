#pragma once

#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QString>

namespace dunmar::test {

// Items of a name in the visual tree below an item (Repeater and ListView
// delegates are not QObject children of the item that shows them).
inline void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            out << child;
        collectItems(child, name, out);
    }
}

inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    collectItems(root, name, out);
    return out.isEmpty() ? nullptr : out.first();
}

// An item and every item below it that shows, an invisible one's subtree left out.
inline QList<QQuickItem *> visibleItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    const auto walk = [&out](const auto &self, QQuickItem *item) -> void {
        if (!item->isVisible())
            return;
        out << item;
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    walk(walk, root);
    return out;
}

// The centre of an item in its window's coordinates.
inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace dunmar::test
