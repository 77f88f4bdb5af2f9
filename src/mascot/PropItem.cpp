#include "mascot/PropItem.h"

#include "kit/CoverLayer.h"
#include "kit/FrameBeat.h"
#include "kit/Theme.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLook.h"
#include "mascot/PetMotion.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QPainter>

#include <cmath>

namespace dunmar {

PropCanvas::PropCanvas(PropItem *prop) : QQuickPaintedItem(prop), m_prop(prop)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void PropCanvas::paint(QPainter *painter)
{
    const QRectF place = m_prop->canvasRect();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(-place.topLeft());
    m_prop->paintFigure(*painter);
}

PropItem::PropItem(QQuickItem *parent) : QQuickItem(parent), m_canvas(new PropCanvas(this))
{
    setFlag(ItemHasContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(mascot::styleKey) || key == QLatin1String(mascot::customPetKey))
            repaint();
    });
    // The cup and the sleep marks take the strict colours in the plain look.
    connect(Theme::instance(), &Theme::lookChanged, this, &PropItem::repaint);
    connect(this, &QQuickItem::scaleChanged, this, &PropItem::relayout);
}

QRectF PropItem::canvasRect() const
{
    const QRectF b = paintBounds();
    if (b.isEmpty())
        return {};
    const qreal left = std::floor(b.left()) - 1, top = std::floor(b.top()) - 1;
    return QRectF(left, top, std::ceil(b.right()) + 1 - left, std::ceil(b.bottom()) + 1 - top);
}

QImage PropItem::snapshot(qreal dpr) const
{
    const QRectF place = canvasRect();
    QImage image(QSize(int(std::ceil(place.width() * dpr)), int(std::ceil(place.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-place.topLeft());
    paintFigure(p);
    return image;
}

QColor PropItem::lookGlow()
{
    return colorFromHex(mascot::savedLook().glowHex);
}

QTransform PropItem::turnAbout(QPointF c, double degrees)
{
    return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(degrees) * QTransform::fromTranslate(c.x(), c.y());
}

bool PropItem::assignLength(qreal &field, qreal value)
{
    const qreal v = std::isfinite(value) ? std::max<qreal>(0, value) : 0;
    if (v == field)
        return false;
    field = v;
    relayout();
    return true;
}

void PropItem::relayout()
{
    const QSizeF frame = frameSize();
    setImplicitSize(frame.width(), frame.height());
    // The frame sits in the middle of the item's box.
    const QPointF origin((width() - frame.width()) / 2, (height() - frame.height()) / 2);
    const QRectF place = canvasRect();
    m_canvas->setPosition(origin + place.topLeft());
    m_canvas->setSize(place.size());
    // A prop scaled by its item (the cup's unit) is drawn at the size it shows.
    const qreal k = std::isfinite(scale()) ? std::abs(scale()) : 1;
    m_canvas->setTextureSize(QSize(int(std::ceil(place.width() * k)), int(std::ceil(place.height() * k))));
    repaint();
}

void PropItem::repaint()
{
    m_canvas->update();
}

void PropItem::setCanvasInScene(bool on)
{
    QQuickItem *parent = on ? this : nullptr;
    if (m_canvas->parentItem() == parent)
        return;
    m_canvas->setParentItem(parent);
    // Back in the scene it draws anew: its old picture went with its node.
    if (on)
        m_canvas->update();
}

void PropItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

MovingProp::MovingProp(qint64 minimumIntervalMs, QQuickItem *parent)
    : PropItem(parent), m_interval(minimumIntervalMs), m_date(Clock::instance().now()), m_ticker(new Timer(this))
{
    m_ticker->setSingleShot(true);
    connect(m_ticker, &Timer::timeout, this, [this] {
        show(Clock::instance().now());
        m_ticker->start(untilFrame(Clock::instance().monotonicMs(), m_interval));
    });
    connect(MascotClock::shared(), &MascotClock::changed, this, &MovingProp::updateTicking);
    // Made with a parent, the figure may be on screen already.
    updateTicking();
}

double MovingProp::frameTime() const
{
    return motion::secondsSinceReference(m_date);
}

bool MovingProp::animating() const
{
    return m_moving && isVisible() && window() && !MascotClock::shared()->isPaused(CoverLayer::depthOf(this));
}

void MovingProp::setMoving(bool moving)
{
    if (moving == m_moving)
        return;
    m_moving = moving;
    Q_EMIT movingChanged();
    updateTicking();
}

QDateTime MovingProp::pausedDate(const std::optional<QDateTime> &frozenAt, const QDateTime &lastFrame)
{
    return frozenAt.value_or(lastFrame);
}

qint64 MovingProp::untilFrame(qint64 nowMs, qint64 intervalMs)
{
    const qint64 target = nowMs + std::max<qint64>(intervalMs, 1);
    qint64 k = target * beat::perSecond / 1000;
    while (beat::at(k) < target)
        ++k;
    return beat::at(k) - nowMs;
}

void MovingProp::itemChange(ItemChange change, const ItemChangeData &value)
{
    PropItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        updateTicking();
}

void MovingProp::updateTicking()
{
    const bool run = animating();
    const MascotClock *clock = MascotClock::shared();
    if (run) {
        if (!m_ticker->isActive()) {
            show(Clock::instance().now());
            m_ticker->start(untilFrame(Clock::instance().monotonicMs(), m_interval));
        }
    } else {
        m_ticker->stop();
        if (clock->isPaused(CoverLayer::depthOf(this)))
            show(pausedDate(clock->frozenAt(), m_date));
    }
    if (run == m_ticking)
        return;
    m_ticking = run;
    Q_EMIT animatingChanged();
}

void MovingProp::show(const QDateTime &date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT frameTimeChanged();
    repaint();
}

} // namespace dunmar
