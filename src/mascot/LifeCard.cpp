#include "mascot/LifeCard.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace dunmar {

namespace {

class CardCanvas : public QQuickPaintedItem
{
public:
    explicit CardCanvas(LifeCard *card) : QQuickPaintedItem(card), m_card(card)
    {
        setAntialiasing(true);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void paint(QPainter *painter) override
    {
        const LifeCard::Look look = m_card->look();
        const qreal r = LifeCard::reach(look);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(r, r);
        LifeCard::paintCard(*painter, m_card->size(), look);
    }

private:
    LifeCard *m_card;
};

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

qreal LifeCard::reach(const Look &look)
{
    if (!look.shadow.isValid() || look.shadow.alpha() == 0)
        return 0;
    return std::ceil(look.shadowRadius + std::max(std::abs(look.shadowOffset.x()), std::abs(look.shadowOffset.y())));
}

void LifeCard::paintCard(QPainter &p, const QSizeF &size, const Look &look)
{
    if (size.isEmpty())
        return;
    const QRectF card(QPointF(0, 0), size);
    if (look.shadow.isValid() && look.shadow.alpha() > 0) {
        // A blur of the card's shape, as rings of falling weight out to the radius.
        const int rings = std::max(1, int(std::ceil(look.shadowRadius)));
        const QRectF base = card.translated(look.shadowOffset);
        p.setPen(Qt::NoPen);
        for (int i = rings; i >= 1; --i) {
            const qreal grow = look.shadowRadius * (i - 0.5) / rings;
            QColor c = look.shadow;
            c.setAlphaF(look.shadow.alphaF() * 2.0 / (rings + 1));
            p.setBrush(c);
            p.drawPath(rounded(base.adjusted(-grow, -grow, grow, grow), look.radius + grow));
        }
    }
    const QPainterPath shape = rounded(card, look.radius);
    if (look.fillEnd.isValid()) {
        QLinearGradient g(card.topLeft(), card.bottomRight());
        g.setColorAt(0, look.fill);
        g.setColorAt(1, look.fillEnd);
        p.fillPath(shape, g);
    } else {
        p.fillPath(shape, look.fill);
    }
    if (look.border.isValid() && look.borderWidth > 0) {
        const qreal half = look.borderWidth / 2;
        p.setPen(QPen(look.border, look.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded(card.adjusted(half, half, -half, -half), look.radius - half));
    }
}

LifeCard::LifeCard(QQuickItem *parent) : QQuickItem(parent), m_canvas(new CardCanvas(this))
{
    m_canvas->setZ(-1);
    connect(this, &LifeCard::changed, this, &LifeCard::place);
}

LifeCard::Look LifeCard::look() const
{
    return {m_radius, m_fill, m_fillEnd, m_border, m_borderWidth, m_shadow, m_shadowRadius, m_shadowOffset};
}

void LifeCard::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    place();
}

void LifeCard::place()
{
    const qreal r = reach(look());
    m_canvas->setPosition(QPointF(-r, -r));
    m_canvas->setSize(QSizeF(width() + 2 * r, height() + 2 * r));
    m_canvas->update();
}

} // namespace dunmar
