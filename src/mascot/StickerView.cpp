#include "mascot/StickerView.h"

#include "kit/CoverLayer.h"
#include "kit/ViewEnvironment.h"
#include "mascot/MascotClock.h"
#include "mascot/PetMotion.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace dunmar {

StickerView::Frame StickerView::frameFor(StatusSticker s, double size)
{
    Frame f;
    f.lite = size < 30;
    f.box = sticker::box(s, f.lite).adjusted(-2, -2, 2, 2);
    f.side = std::max({f.box.width(), f.box.height(), f.lite ? 88.0 : 92.0});
    f.scale = size / f.side;
    f.centre = f.box.center();
    return f;
}

double StickerView::phaseAt(StatusSticker s, double t, bool frozen)
{
    const double period = sticker::period(s);
    if (frozen)
        t = sticker::stillPhase(s) * period;
    const double p = std::fmod(t, period) / period;
    return p < 0 ? p + 1 : p;
}

double StickerView::shownShare(const QQuickItem *item)
{
    if (!item || !item->window() || item->width() <= 0 || item->height() <= 0)
        return 0;
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRectF shown = own & QRectF(QPointF(0, 0), QSizeF(item->window()->size()));
    for (const QQuickItem *up = item->parentItem(); up && !shown.isEmpty(); up = up->parentItem())
        if (up->clip())
            shown &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    const double area = own.width() * own.height();
    return area > 0 && !shown.isEmpty() ? shown.width() * shown.height() / area : 0;
}

bool StickerView::onScreen() const
{
    return shownShare(this) >= 0.01;
}

StickerView::StickerView(QQuickItem *parent)
    : PropItem(parent), m_date(Clock::instance().now()), m_ticker(new Timer(this))
{
    m_ticker->setSingleShot(true);
    connect(m_ticker, &Timer::timeout, this, [this] {
        if (onScreen())
            show(Clock::instance().now());
        m_ticker->start(MovingProp::untilFrame(Clock::instance().monotonicMs(), intervalMs));
    });
    connect(MascotClock::shared(), &MascotClock::changed, this, &StickerView::updateTicking);
    connect(ViewEnvironment::shared(), &ViewEnvironment::reduceMotionChanged, this, [this] {
        updateTicking();
        repaint();
        Q_EMIT frameChanged();
    });
    relayout();
    updateTicking();
}

void StickerView::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    m_badge = StickerBadge::fromCode(code);
    if (m_badge) {
        m_look = StickerLook::cached(m_badge->pet);
        m_partner = StickerLook::partner(m_badge->pet);
    }
    Q_EMIT codeChanged();
    updateTicking();
    repaint();
}

void StickerView::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

void StickerView::setStill(bool still)
{
    if (still == m_still)
        return;
    m_still = still;
    Q_EMIT stillChanged();
    updateTicking();
    repaint();
    Q_EMIT frameChanged();
}

QString StickerView::label() const
{
    return m_badge ? sticker::label(m_badge->sticker) : QString();
}

bool StickerView::frozen() const
{
    return m_still || ViewEnvironment::shared()->reduceMotion();
}

double StickerView::phase() const
{
    if (!m_badge)
        return 0;
    return phaseAt(m_badge->sticker, motion::secondsSinceReference(m_date), frozen());
}

QRectF StickerView::paintBounds() const
{
    return QRectF(-0.25 * m_size, -0.25 * m_size, 1.5 * m_size, 1.5 * m_size);
}

void StickerView::paintFigure(QPainter &p) const
{
    if (!m_badge || m_size <= 0)
        return;
    const Frame f = frameFor(m_badge->sticker, m_size);
    p.save();
    p.translate(m_size / 2, m_size / 2);
    p.scale(f.scale, f.scale);
    p.translate(-f.centre);
    StickerPainter painter{m_badge->sticker, m_look, m_partner, phase(), 1 / f.scale, f.lite};
    painter.draw(p);
    p.restore();
}

void StickerView::itemChange(ItemChange change, const ItemChangeData &value)
{
    PropItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        updateTicking();
}

void StickerView::updateTicking()
{
    const MascotClock *clock = MascotClock::shared();
    const bool paused = clock->isPaused(CoverLayer::depthOf(this));
    const bool run = m_badge && !frozen() && isVisible() && window() && !paused;
    if (run) {
        if (!m_ticker->isActive()) {
            show(Clock::instance().now());
            m_ticker->start(MovingProp::untilFrame(Clock::instance().monotonicMs(), intervalMs));
        }
    } else {
        m_ticker->stop();
        if (paused)
            show(MovingProp::pausedDate(clock->frozenAt(), m_date));
    }
    if (run == m_ticking)
        return;
    m_ticking = run;
    Q_EMIT animatingChanged();
}

void StickerView::show(const QDateTime &date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT frameChanged();
    repaint();
}

} // namespace dunmar
