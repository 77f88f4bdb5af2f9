#include "chat/ChatScrollFollow.h"

#include "platform/Timer.h"

#include <QMetaObject>

namespace dunmar {

ChatScrollFollow::Move ChatScrollFollow::bottomMove(double growth, double container)
{
    if (container < growth)
        return Jump;
    return growth > minimalChange ? Spring : Ease;
}

void ChatScrollFollow::phaseChanged(bool userScrolling, bool animating)
{
    m_userScrolling = userScrolling;
    if (!animating)
        m_pinning = false;
}

void ChatScrollFollow::geometryChanged(double content, double inset, double container, double offset)
{
    const std::optional<Geometry> old = m_geo;
    const Geometry now{content, inset, container, offset};
    m_geo = now;
    if (m_userScrolling || !m_pinning) {
        const bool near = now.fromBottom() <= nearBottom;
        if (near != m_stick) {
            m_stick = near;
            Q_EMIT stickToBottomChanged();
        }
    }
    followGrowth(old, now);
}

void ChatScrollFollow::followGrowth(const std::optional<Geometry> &old, const Geometry &now)
{
    if (!old)
        return;
    const double growth = now.content - old->content;
    const double shrink = (old->container - now.container) + (now.inset - old->inset);
    if (!(growth > minimalChange || shrink > minimalChange) || m_userScrolling)
        return;
    if (!(old->fromBottom() <= nearBottom || m_pinning))
        return;
    m_pinning = true;
    const Move move = bottomMove(growth, now.container);
    // On the next turn, never inside the geometry report.
    QMetaObject::invokeMethod(this, [this, move] { Q_EMIT bottomWanted(move); }, Qt::QueuedConnection);
}

void ChatScrollFollow::listAppeared(bool hasMessages)
{
    if (hasMessages)
        Q_EMIT bottomWanted(Jump);
}

void ChatScrollFollow::messagesCountChanged(int oldCount, int newCount, bool lastIsMine)
{
    if (oldCount == newCount)
        return;
    if (oldCount == 0) {
        Q_EMIT bottomWanted(Jump);
        return;
    }
    if (lastIsMine) {
        m_pinning = true;
        Q_EMIT bottomWanted(Ease);
    }
}

void ChatScrollFollow::jumpTo(const QString &id)
{
    if (id.isEmpty())
        return;
    Q_EMIT centreWanted(id);
    m_highlighted = id;
    Q_EMIT highlightedChanged();
    Timer::singleShot(highlightMs, this, [this, id] {
        if (m_highlighted != id)
            return;
        m_highlighted.clear();
        Q_EMIT highlightedChanged();
    });
}

} // namespace dunmar
