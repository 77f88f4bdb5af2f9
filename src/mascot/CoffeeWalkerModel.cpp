#include "mascot/CoffeeWalkerModel.h"

#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QEasingCurve>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace dunmar {

namespace {

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
    return curve;
}

const QEasingCurve &easeIn()
{
    static const QEasingCurve curve = bezier(0.42, 0, 1, 1);
    return curve;
}

qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

} // namespace

CoffeeWalkerModel::Place CoffeeWalkerModel::place(const Frame &f)
{
    Place p;
    const QPointF from = f.sidebar - f.origin;
    const QPointF to = f.messages - f.origin + endOffset;
    p.walking = (f.walk > 0 && f.walk < 1) || f.leaving;
    if (p.walking) {
        const double wave = std::sin(9 * f.t);
        p.bob = -5 * std::abs(wave);
        p.tilt = 4 * wave;
    }
    p.center = QPointF(from.x() + f.walk * (to.x() - from.x()) + f.leave * f.width,
                       from.y() + f.walk * (to.y() - from.y()) + p.bob);
    return p;
}

double CoffeeWalkerModel::referenceSeconds(const QDateTime &date)
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return double(date.toMSecsSinceEpoch() - reference) / 1000.0;
}

CoffeeWalkerModel::CoffeeWalkerModel(QObject *parent) : QObject(parent), m_beat(new Timer(this))
{
    m_beat->setInterval(frameMs);
    connect(m_beat, &Timer::timeout, this, &CoffeeWalkerModel::redraw);
    setLife(MascotLife::shared());
}

void CoffeeWalkerModel::setLife(MascotLife *life)
{
    if (m_life == life)
        return;
    m_life = life;
    follow();
    Q_EMIT lifeChanged();
}

void CoffeeWalkerModel::setArea(QQuickItem *area)
{
    if (m_area == area)
        return;
    m_area = area;
    redraw();
    Q_EMIT lifeChanged();
}

void CoffeeWalkerModel::follow()
{
    disconnect(m_link);
    m_walk.reset();
    m_leaving = false;
    if (m_life)
        m_link = connect(m_life, &MascotLife::sceneChanged, this, &CoffeeWalkerModel::sceneChanged);
    sceneChanged();
}

void CoffeeWalkerModel::sceneChanged()
{
    const std::optional<double> walk = m_life ? m_life->walk() : std::nullopt;
    const bool leaving = m_life && m_life->leavingTogether();
    const qint64 now = nowMs();
    if (walk && m_walk && *walk != *m_walk) {
        // Along the line from where the walker shows now.
        m_walkFrom = shownWalk(now);
        m_walkSince = now;
    } else if (walk && !m_walk) {
        m_walkFrom = *walk;
        m_walkSince = now - walkMs;
    }
    if (leaving && !m_leaving)
        m_leaveSince = now;
    m_walk = walk;
    m_leaving = leaving;
    if (m_walk)
        m_beat->start();
    else
        m_beat->stop();
    redraw();
    Q_EMIT changed();
}

double CoffeeWalkerModel::shownWalk(qint64 now) const
{
    if (!m_walk)
        return 0;
    const double share = std::clamp(double(now - m_walkSince) / double(walkMs), 0.0, 1.0);
    return m_walkFrom + easeInOut().valueForProgress(share) * (*m_walk - m_walkFrom);
}

double CoffeeWalkerModel::shownLeave(qint64 now) const
{
    if (!m_leaving)
        return 0;
    return easeIn().valueForProgress(std::clamp(double(now - m_leaveSince) / double(leaveMs), 0.0, 1.0));
}

CoffeeWalkerModel::Frame CoffeeWalkerModel::frame() const
{
    Frame f;
    const QDateTime date = Clock::instance().now();
    const qint64 now = date.toMSecsSinceEpoch();
    f.walk = shownWalk(now);
    f.leaving = m_leaving;
    f.leave = shownLeave(now);
    f.t = referenceSeconds(date);
    if (m_life) {
        f.sidebar = m_life->sidebarCenter();
        f.messages = m_life->messagesCenter();
    }
    if (m_area) {
        f.origin = m_area->mapToGlobal(QPointF(0, 0));
        f.width = m_area->width();
    }
    return f;
}

void CoffeeWalkerModel::redraw()
{
    m_place = shown() ? place(frame()) : Place();
    Q_EMIT frameChanged();
}

QString CoffeeWalkerModel::walkerMood() const
{
    return m_life && m_life->handoff() ? QStringLiteral("love") : QStringLiteral("happy");
}

bool CoffeeWalkerModel::partnerShown() const
{
    return m_life && m_life->handoff();
}

bool CoffeeWalkerModel::secondCup() const
{
    return m_life && m_life->cups() >= 2;
}

} // namespace dunmar
