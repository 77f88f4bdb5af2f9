#pragma once

#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The small plush bean that keeps the mascot company at night: laid out
// `size` wide and 0.62 × `size` high, turned 14° counter-clockwise about its
// centre. It takes no touches.
class BeanPlush : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr qreal heightRatio = 0.62;
    static constexpr qreal turnDegrees = -14;

    explicit BeanPlush(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    // The kidney-bean outline filling `rect`.
    static QPainterPath shape(const QRectF &rect);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 74;
};

} // namespace dunmar
