#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The ground of the mascot's bubble and away plate: a rounded rectangle
// filled from `fill` at its top-leading corner to `fillEnd` at its
// bottom-trailing one, a border drawn inside the edge, and a soft shadow.
// The card is the item's own rectangle; the shadow is painted past it.
//   LifeCard { anchors.fill: parent; radius: 12; fill: colours.bubbleFill
//              shadow: Qt.rgba(0, 0, 0, 0.3); shadowRadius: 8; shadowOffset: Qt.point(0, 3) }
class LifeCard : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(QColor fill MEMBER m_fill NOTIFY changed)
    // Invalid: the fill all over.
    Q_PROPERTY(QColor fillEnd MEMBER m_fillEnd NOTIFY changed)
    Q_PROPERTY(QColor border MEMBER m_border NOTIFY changed)
    Q_PROPERTY(qreal borderWidth MEMBER m_borderWidth NOTIFY changed)
    Q_PROPERTY(QColor shadow MEMBER m_shadow NOTIFY changed)
    Q_PROPERTY(qreal shadowRadius MEMBER m_shadowRadius NOTIFY changed)
    Q_PROPERTY(QPointF shadowOffset MEMBER m_shadowOffset NOTIFY changed)
public:
    struct Look {
        qreal radius = 0;
        QColor fill, fillEnd, border;
        qreal borderWidth = 1;
        QColor shadow;
        qreal shadowRadius = 0;
        QPointF shadowOffset;
    };
    // How far past the card the shadow reaches on each side.
    static qreal reach(const Look &look);
    // The card of `size` with its top-left at (0, 0), and its shadow.
    static void paintCard(QPainter &p, const QSizeF &size, const Look &look);

    explicit LifeCard(QQuickItem *parent = nullptr);
    Look look() const;

Q_SIGNALS:
    void changed();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void place();

    qreal m_radius = 12;
    QColor m_fill;
    QColor m_fillEnd;
    QColor m_border;
    qreal m_borderWidth = 1;
    QColor m_shadow;
    qreal m_shadowRadius = 0;
    QPointF m_shadowOffset;
    QQuickPaintedItem *m_canvas;
};

} // namespace dunmar
