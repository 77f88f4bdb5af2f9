#include "kit/Gestures.h"

#include "kit/Haptics.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QQmlEngine>
#include <cmath>

namespace dunmar {

bool horizontalPanBegins(double vx, double vy, double tx, double ty)
{
    if (vx == 0 && vy == 0)
        return 1.3 * std::abs(ty) < std::abs(tx);
    if (!(1.3 * std::abs(vy) < std::abs(vx)))
        return false;
    if (tx == 0 && ty == 0)
        return true;
    return std::abs(ty) < std::abs(tx);
}

namespace {
QDateTime &quietUntil()
{
    static QDateTime t; // invalid: the distant past
    return t;
}
} // namespace

FadeUpQuiet *FadeUpQuiet::create(QQmlEngine *, QJSEngine *)
{
    return new FadeUpQuiet;
}

QDateTime FadeUpQuiet::until()
{
    return quietUntil();
}

void FadeUpQuiet::setUntil(const QDateTime &t)
{
    quietUntil() = t;
}

bool FadeUpQuiet::quiet() const
{
    return quietUntil().isValid() && Clock::instance().now() < quietUntil();
}

void EdgeSwipeState::setWidth(double w)
{
    if (w == m_width)
        return;
    m_width = w <= 1 ? 1 : w;
    Q_EMIT changed();
}

void EdgeSwipeState::setDrag(double d)
{
    if (d == m_drag)
        return;
    m_drag = d;
    Q_EMIT changed();
}

void EdgeSwipeState::panChanged(double dx)
{
    if (m_leaving)
        return;
    if (!m_active) {
        m_active = true;
        Haptics::shared()->lightImpact();
    }
    m_drag = std::max(dx, 0.0);
    Q_EMIT changed();
}

void EdgeSwipeState::panEnded(double dx, double vx)
{
    if (!m_active)
        return;
    if (dx > m_width / 3 || vx > 600) {
        m_leaving = true;
        Q_EMIT changed();
        Q_EMIT slideOut();
        Timer::singleShot(leaveMs, this, [this] {
            FadeUpQuiet::setUntil(Clock::instance().now().addMSecs(quietMs));
            Q_EMIT back();
            m_drag = 0;
            m_active = false;
            m_leaving = false;
            Q_EMIT changed();
        });
    } else {
        Q_EMIT springBack();
        Timer::singleShot(settleMs, this, [this] {
            if (m_drag == 0 && m_active) {
                m_active = false;
                Q_EMIT changed();
            }
        });
    }
}

} // namespace dunmar
