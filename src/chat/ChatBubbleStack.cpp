#include "chat/ChatBubbleStack.h"

#include <algorithm>

namespace dunmar {

namespace bubblestack {

QSizeF size(const Layout &layout, std::optional<double> proposedWidth, const std::vector<Piece> &pieces)
{
    const double available = proposedWidth.value_or(layout.fallbackWidth);
    double width = 0;
    for (const Piece &piece : pieces)
        width = std::max(width, std::min(available, piece(std::nullopt).width()));
    double height = 0;
    for (const Piece &piece : pieces)
        height += piece(width).height();
    height += layout.spacing * double(std::max<qsizetype>(qsizetype(pieces.size()) - 1, 0));
    return {width, height};
}

std::vector<QRectF> placeSubviews(const Layout &layout, const QRectF &bounds, const std::vector<Piece> &pieces)
{
    std::vector<QRectF> out;
    out.reserve(pieces.size());
    double y = bounds.top();
    for (const Piece &piece : pieces) {
        const QSizeF s = piece(bounds.width());
        const double x = layout.trailing ? bounds.right() - s.width() : bounds.left();
        out.emplace_back(x, y, s.width(), s.height());
        y += s.height() + layout.spacing;
    }
    return out;
}

} // namespace bubblestack

ChatBubbleStack::ChatBubbleStack(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void ChatBubbleStack::setTrailing(bool v)
{
    if (v == m_layout.trailing)
        return;
    m_layout.trailing = v;
    Q_EMIT layoutChanged();
    polish();
}

void ChatBubbleStack::setSpacing(qreal v)
{
    if (v == m_layout.spacing)
        return;
    m_layout.spacing = v;
    Q_EMIT layoutChanged();
    polish();
}

void ChatBubbleStack::setFallbackWidth(qreal v)
{
    if (v == m_layout.fallbackWidth)
        return;
    m_layout.fallbackWidth = v;
    Q_EMIT layoutChanged();
    polish();
}

void ChatBubbleStack::setAvailableWidth(qreal v)
{
    if (v == m_available)
        return;
    m_available = v;
    Q_EMIT layoutChanged();
    polish();
}

void ChatBubbleStack::watch(QQuickItem *child)
{
    for (auto signal : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
                        &QQuickItem::visibleChanged})
        connect(child, signal, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void ChatBubbleStack::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange && data.item) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void ChatBubbleStack::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickItem::geometryChange(now, before);
    if (now.width() != before.width())
        polish();
}

void ChatBubbleStack::componentComplete()
{
    QQuickItem::componentComplete();
    relayout();
}

void ChatBubbleStack::updatePolish()
{
    relayout();
}

std::vector<QQuickItem *> ChatBubbleStack::pieceItems() const
{
    std::vector<QQuickItem *> out;
    for (QQuickItem *child : childItems())
        if (child->isVisible())
            out.push_back(child);
    return out;
}

void ChatBubbleStack::relayout()
{
    if (m_laying)
        return;
    m_laying = true;
    const std::vector<QQuickItem *> items = pieceItems();
    // Asking a piece for a width sets that width: a wrapping text then tells its height.
    std::vector<bubblestack::Piece> pieces;
    pieces.reserve(items.size());
    for (QQuickItem *item : items)
        pieces.push_back([item](std::optional<double> width) {
            if (!width)
                return QSizeF(item->implicitWidth(), item->implicitHeight());
            const double w = std::min(*width, item->implicitWidth());
            item->setWidth(w);
            return QSizeF(w, item->implicitHeight());
        });
    const QSizeF fits = bubblestack::size(m_layout, m_available >= 0 ? std::optional<double>(m_available)
                                                                      : std::nullopt, pieces);
    setImplicitSize(fits.width(), fits.height());
    const std::vector<QRectF> frames = bubblestack::placeSubviews(m_layout, QRectF(0, 0, width(), height()), pieces);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->setPosition(frames[i].topLeft());
        items[i]->setSize(frames[i].size());
    }
    m_laying = false;
}

} // namespace dunmar
