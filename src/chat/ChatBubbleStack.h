#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace dunmar {

// The parts of a bubble one under another, each against the leading or the
// trailing edge, as wide as it wants up to the width offered.
namespace bubblestack {

// A piece's size for a proposed width; no width asks for its ideal size.
using Piece = std::function<QSizeF(std::optional<double> width)>;

struct Layout {
    bool trailing = false;
    double spacing = 0;
    double fallbackWidth = 0;
};

QSizeF size(const Layout &layout, std::optional<double> proposedWidth, const std::vector<Piece> &pieces);
// Each piece's frame inside the bounds, in order.
std::vector<QRectF> placeSubviews(const Layout &layout, const QRectF &bounds, const std::vector<Piece> &pieces);

} // namespace bubblestack

// The layout in QML: its visible children are the pieces; a piece's ideal
// size is its implicit size, and for a width it takes the smaller of the two
// widths and the implicit height it then has. `availableWidth` below 0
// proposes no width.
class ChatBubbleStack : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool trailing READ trailing WRITE setTrailing NOTIFY layoutChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal fallbackWidth READ fallbackWidth WRITE setFallbackWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
public:
    explicit ChatBubbleStack(QQuickItem *parent = nullptr);

    bool trailing() const { return m_layout.trailing; }
    void setTrailing(bool v);
    qreal spacing() const { return m_layout.spacing; }
    void setSpacing(qreal v);
    qreal fallbackWidth() const { return m_layout.fallbackWidth; }
    void setFallbackWidth(qreal v);
    qreal availableWidth() const { return m_available; }
    void setAvailableWidth(qreal v);

Q_SIGNALS:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    void watch(QQuickItem *child);
    void relayout();
    std::vector<QQuickItem *> pieceItems() const;
    bubblestack::Layout m_layout;
    qreal m_available = -1;
    bool m_laying = false;
};

} // namespace dunmar
