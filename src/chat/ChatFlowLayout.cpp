#include "chat/ChatFlowLayout.h"

#include <QMetaProperty>

#include <algorithm>

namespace dunmar {

QList<QList<int>> ChatFlowLayout::rows(const QList<QSizeF> &sizes, qreal limit) const
{
    QList<QList<int>> lines(1);
    qreal x = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes[i].width();
        if (x > 0 && x + w > limit) {
            lines.append(QList<int>());
            x = 0;
        }
        lines.last().append(i);
        x += w + spacing;
    }
    return lines;
}

namespace {
qreal lineWidth(const QList<int> &line, const QList<QSizeF> &sizes, qreal spacing)
{
    qreal w = 0;
    for (int i : line)
        w += sizes[i].width();
    return line.isEmpty() ? 0 : w + spacing * qreal(line.size() - 1);
}

qreal lineHeight(const QList<int> &line, const QList<QSizeF> &sizes)
{
    qreal h = 0;
    for (int i : line)
        h = std::max(h, sizes[i].height());
    return h;
}
} // namespace

QSizeF ChatFlowLayout::size(const QList<QSizeF> &sizes, std::optional<qreal> proposed) const
{
    const qreal limit = proposed.value_or(openWidth);
    const auto lines = rows(sizes, limit);
    qreal widest = 0, height = 0;
    for (const auto &line : lines) {
        widest = std::max(widest, lineWidth(line, sizes, spacing));
        height += lineHeight(line, sizes);
    }
    height += spacing * qreal(lines.size() - 1);
    return {std::min(limit, widest), height};
}

QList<QRectF> ChatFlowLayout::place(const QList<QSizeF> &sizes, const QRectF &bounds) const
{
    QList<QRectF> frames(sizes.size());
    qreal y = bounds.top();
    for (const auto &line : rows(sizes, bounds.width())) {
        qreal x = trailing ? bounds.right() - lineWidth(line, sizes, spacing) : bounds.left();
        for (int i : line) {
            frames[i] = QRectF(QPointF(x, y), sizes[i]);
            x += sizes[i].width() + spacing;
        }
        y += lineHeight(line, sizes) + spacing;
    }
    return frames;
}

ChatFlow::ChatFlow(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void ChatFlow::setSpacing(qreal v)
{
    if (v == m_layout.spacing)
        return;
    m_layout.spacing = v;
    relayout();
}

void ChatFlow::setTrailing(bool v)
{
    if (v == m_layout.trailing)
        return;
    m_layout.trailing = v;
    relayout();
}

void ChatFlow::setMaxWidth(qreal v)
{
    if (v == m_maxWidth)
        return;
    m_maxWidth = v;
    relayout();
}

void ChatFlow::relayout()
{
    Q_EMIT layoutChanged();
    polish();
}

void ChatFlow::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    const QMetaProperty index = child->metaObject()->property(child->metaObject()->indexOfProperty("index"));
    if (index.isValid() && index.hasNotifySignal())
        connect(child, index.notifySignal(), this,
                metaObject()->method(metaObject()->indexOfSlot("childChanged()")), Qt::UniqueConnection);
}

void ChatFlow::childChanged()
{
    polish();
}

void ChatFlow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange)
        watch(data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
    QQuickItem::itemChange(change, data);
}

void ChatFlow::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        polish();
}

QList<QQuickItem *> ChatFlow::laidOut() const
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : childItems())
        if (child->isVisible())
            out.append(child);
    std::stable_sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    return out;
}

void ChatFlow::updatePolish()
{
    const QList<QQuickItem *> items = laidOut();
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (QQuickItem *item : items)
        sizes.append({item->implicitWidth(), item->implicitHeight()});
    const std::optional<qreal> proposed = m_maxWidth >= 0 ? std::optional(m_maxWidth) : std::nullopt;
    const QSizeF wanted = m_layout.size(sizes, proposed);
    setImplicitSize(wanted.width(), wanted.height());
    const qreal w = width() > 0 ? width() : wanted.width();
    const QList<QRectF> frames = m_layout.place(sizes, QRectF(0, 0, w, height()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setPosition(frames[i].topLeft());
        items[i]->setSize(frames[i].size());
    }
}

} // namespace dunmar
