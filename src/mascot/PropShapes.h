#pragma once

#include <QPainterPath>
#include <QRectF>

// The outlines of the mascot's props, each built in the rectangle it is
// given (y down).
namespace dunmar {

// The takeaway cup, narrower at the bottom.
struct CupBody {
    static QPainterPath path(const QRectF &rect);
};

// The nightcap: a pointed cap leaning right, its tip at the top-right corner.
struct CapShape {
    static QPainterPath path(const QRectF &rect);
};

// The kidney bean of the plush: four curves from its notch round and back,
// ending on the start point without closing.
struct BeanShape {
    static QPainterPath path(const QRectF &rect);
};

} // namespace dunmar
