#include "assistant/CenteredFlow.h"

#include <cmath>
#include <limits>

namespace dunmar::assistant {

QList<CenteredFlow::Line> CenteredFlow::lines(const QList<QSizeF> &children, qreal maxWidth, qreal spacing)
{
    QList<Line> out;
    Line current;
    for (qsizetype i = 0; i < children.size(); ++i) {
        const qreal w = children[i].width();
        const qreal h = children[i].height();
        // Half a point of slack keeps a row that overshoots by a fraction.
        if (!current.items.isEmpty() && maxWidth + 0.5 < current.width + spacing + w) {
            out.append(current);
            current = {};
        }
        const qreal gap = current.items.isEmpty() ? 0 : spacing;
        current.items.append({i, w, h});
        current.width += gap + w;
        current.height = std::max(current.height, h);
    }
    if (!current.items.isEmpty())
        out.append(current);
    return out;
}

QSizeF CenteredFlow::sizeThatFits(const QList<QSizeF> &children, qreal proposedWidth, qreal spacing, qreal lineSpacing)
{
    const QList<Line> all = lines(children, proposedWidth, spacing);
    qreal height = 0;
    qreal widest = 0;
    for (const Line &l : all) {
        height += l.height;
        widest = std::max(widest, l.width);
    }
    if (!all.isEmpty())
        height += lineSpacing * qreal(all.size() - 1);
    const qreal width = std::isfinite(proposedWidth) ? proposedWidth : (all.isEmpty() ? 0 : widest);
    return {width, height};
}

QList<QPointF> CenteredFlow::place(const QList<QSizeF> &children, const QRectF &bounds, qreal spacing, qreal lineSpacing)
{
    QList<QPointF> at(children.size());
    qreal y = bounds.top();
    for (const Line &l : lines(children, bounds.width(), spacing)) {
        qreal x = bounds.center().x() - l.width / 2;
        for (const Item &item : l.items) {
            at[item.index] = {x, y + (l.height - item.height) / 2};
            x += item.width + spacing;
        }
        y += l.height + lineSpacing;
    }
    return at;
}

CenteredFlow::CenteredFlow(QQuickItem *parent) : QQuickItem(parent) {}

void CenteredFlow::setSpacing(qreal v)
{
    if (m_spacing == v)
        return;
    m_spacing = v;
    Q_EMIT layoutChanged();
    polish();
}

void CenteredFlow::setLineSpacing(qreal v)
{
    if (m_lineSpacing == v)
        return;
    m_lineSpacing = v;
    Q_EMIT layoutChanged();
    polish();
}

void CenteredFlow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
    QQuickItem::itemChange(change, data);
}

void CenteredFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void CenteredFlow::updatePolish()
{
    QList<QQuickItem *> items;
    QList<QSizeF> sizes;
    for (QQuickItem *child : childItems())
        if (child->isVisible()) {
            items << child;
            sizes << QSizeF(child->implicitWidth(), child->implicitHeight());
        }
    const qreal w = width() > 0 ? width() : std::numeric_limits<qreal>::infinity();
    const QSizeF need = sizeThatFits(sizes, w, m_spacing, m_lineSpacing);
    setImplicitSize(std::isfinite(w) ? w : need.width(), need.height());
    const QList<QPointF> at = place(sizes, QRectF(0, 0, std::isfinite(w) ? w : need.width(), need.height()), m_spacing,
                                    m_lineSpacing);
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setSize(sizes[i]);
        items[i]->setPosition(at[i]);
    }
}

} // namespace dunmar::assistant
