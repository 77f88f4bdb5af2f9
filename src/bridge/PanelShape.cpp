#include "PanelShape.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

namespace dunmar::bridge {

namespace {

QRegion roundedRegion(const QRect &r, int radius)
{
    radius = std::clamp(radius, 0, std::min(r.width(), r.height()) / 2);
    if (radius == 0)
        return QRegion(r);
    QRegion out(r.adjusted(0, radius, 0, -radius));
    for (int row = 0; row < radius; ++row) {
        // Distance from the corner circle's centre to the middle of this pixel row.
        const double dy = radius - row - 0.5;
        const int inset = int(std::lround(radius - std::sqrt(std::max(0.0, double(radius) * radius - dy * dy))));
        const int width = r.width() - 2 * inset;
        if (width <= 0)
            continue;
        out += QRect(r.left() + inset, r.top() + row, width, 1);
        out += QRect(r.left() + inset, r.bottom() - row, width, 1);
    }
    return out;
}

} // namespace

QRegion panelShape(const QList<PanelPart> &parts)
{
    QRegion out;
    for (const PanelPart &part : parts) {
        const QRect r = part.rect.toAlignedRect();
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        out += roundedRegion(r, int(std::lround(part.radius)));
    }
    return out;
}

bool x11Composited()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    return XGetSelectionOwner(display, selection) != None;
}

} // namespace dunmar::bridge
