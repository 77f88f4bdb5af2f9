#pragma once

#include "mascot/PropItem.h"

namespace dunmar {

// The takeaway coffee cup: a lid 16 × 4 over a cup 14 × 18 with its sleeve,
// on a soft shadow. The cup's unit is the item's own scale: at 1 the figure
// is 16 wide and 22 tall, at 0 nothing shows.
//   CoffeeCup { scale: 0.85 }
class CoffeeCup : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    struct Colours {
        QColor lid, top, bottom, sleeve;
    };
    // The strict (blue) or the mascot (violet) set.
    static Colours colours(bool strict);
    // The cup of unit s with its frame's top-left at (0, 0).
    static void paintCup(QPainter &p, qreal s, bool strict);
    // What the cup of unit s covers with its shadow.
    static QRectF cupBounds(qreal s);

    explicit CoffeeCup(QQuickItem *parent = nullptr);

    QSizeF frameSize() const override { return {16, 22}; }
    QRectF paintBounds() const override { return cupBounds(1); }
    void paintFigure(QPainter &p) const override;
};

} // namespace dunmar
