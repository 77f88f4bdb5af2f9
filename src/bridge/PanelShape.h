#pragma once

#include <QList>
#include <QRectF>
#include <QRegion>

namespace dunmar::bridge {

// One solid part of the helper panel: a rounded rectangle in window pixels.
struct PanelPart
{
    QRectF rect;
    double radius = 0;
};

// The region the panel covers: the union of its parts, each rounded corner
// stepped a pixel row at a time. It is the window's input region (clicks
// elsewhere reach the window beneath) and, where nothing composites the
// desktop, the only part of the window drawn.
QRegion panelShape(const QList<PanelPart> &parts);

// Whether a compositing manager runs on the X display (it owns the
// screen's _NET_WM_CM_S selection); false off X11.
bool x11Composited();

} // namespace dunmar::bridge
