#include "mascot/CoffeeCup.h"

#include "kit/Theme.h"
#include "mascot/PetBody.h"
#include "mascot/PropShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dunmar {

namespace {

constexpr double cupShadowRadius = 2;
constexpr QPointF cupShadowOffset(0, 1);
constexpr double cupShadowOpacity = 0.35;

// The silhouette blurred by the shadow's radius, in black, under the figure.
void dropCupShadow(QPainter &p, const QPainterPath &silhouette)
{
    const double k = std::max(1.0, std::sqrt(std::abs(p.deviceTransform().determinant()))); // pixels a point
    const double margin = 2 * cupShadowRadius;
    const QRectF area = silhouette.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels(int(std::ceil(area.width() * k)), int(std::ceil(area.height() * k)));
    if (pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096)
        return;
    QImage coverage(pixels, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter q(&coverage);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(k, k);
        q.translate(-area.topLeft());
        q.fillPath(silhouette, Qt::black);
    }
    body::blurImage(coverage, cupShadowRadius * k);
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *a = coverage.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            out[x] = qRgba(0, 0, 0, int(std::lround(a[x] * cupShadowOpacity)));
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(area.translated(cupShadowOffset), shadow);
    p.restore();
}

} // namespace

CoffeeCup::Colours CoffeeCup::colours(bool strict)
{
    if (strict)
        return {QColor(237, 233, 255), QColor(136, 168, 236), QColor(92, 134, 216), QColor(48, 80, 143)};
    return {QColor(237, 233, 255), QColor(181, 171, 252), QColor(145, 132, 217), QColor(93, 82, 148)};
}

QRectF CoffeeCup::cupBounds(qreal s)
{
    // The blur reaches about three halves of its radius past the figure.
    const double reach = 1.5 * cupShadowRadius + 0.5;
    return QRectF(0, 0, 16 * s, 22 * s).adjusted(-reach, -reach + cupShadowOffset.y(), reach, reach + cupShadowOffset.y());
}

CoffeeCup::CoffeeCup(QQuickItem *parent) : PropItem(parent)
{
    relayout();
}

void CoffeeCup::paintCup(QPainter &p, qreal s, bool strict)
{
    if (!(s > 0) || !std::isfinite(s))
        return;
    const Colours c = colours(strict);
    const QRectF lidRect(0, 0, 16 * s, 4 * s);
    const QRectF cupRect(1 * s, 4 * s, 14 * s, 18 * s);
    QPainterPath lid;
    lid.addRoundedRect(lidRect, 2 * s, 2 * s);
    const QPainterPath cup = CupBody::path(cupRect);

    p.save();
    p.setPen(Qt::NoPen);
    QPainterPath silhouette = lid;
    silhouette.addPath(cup);
    silhouette.setFillRule(Qt::WindingFill);
    dropCupShadow(p, silhouette);

    p.fillPath(lid, c.lid);
    QLinearGradient body(cupRect.topLeft(), cupRect.bottomLeft());
    body.setColorAt(0, c.top);
    body.setColorAt(1, c.bottom);
    p.fillPath(cup, body);
    // The sleeve: the cup's own outline in a band 7 tall, 1.5 below its middle.
    const QRectF band(cupRect.left(), cupRect.center().y() + 1.5 * s - 3.5 * s, cupRect.width(), 7 * s);
    p.setClipRect(band, Qt::IntersectClip);
    p.fillPath(cup, c.sleeve);
    p.restore();
}

void CoffeeCup::paintFigure(QPainter &p) const
{
    paintCup(p, 1, plainLook());
}

} // namespace dunmar
