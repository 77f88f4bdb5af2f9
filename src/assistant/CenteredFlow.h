#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace dunmar::assistant {

// Lays its children out left to right in lines, starting a new line when the
// next child would not fit the width, and centres every line; each child is
// centred vertically within its line and keeps its ideal size.
class CenteredFlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY layoutChanged)
public:
    struct Item {
        qsizetype index = 0;
        qreal width = 0;
        qreal height = 0;
    };
    struct Line {
        QList<Item> items;
        qreal width = 0;
        qreal height = 0;
    };

    // The line breaking: children of these ideal sizes in maxWidth.
    static QList<Line> lines(const QList<QSizeF> &children, qreal maxWidth, qreal spacing);
    // The size the flow needs for a proposed width (infinity: none proposed).
    static QSizeF sizeThatFits(const QList<QSizeF> &children, qreal proposedWidth, qreal spacing, qreal lineSpacing);
    // The top-left corner of every child, in child order, within bounds.
    static QList<QPointF> place(const QList<QSizeF> &children, const QRectF &bounds, qreal spacing, qreal lineSpacing);

    explicit CenteredFlow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal v);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal v);

Q_SIGNALS:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    qreal m_spacing = 7;
    qreal m_lineSpacing = 2;
};

} // namespace dunmar::assistant
