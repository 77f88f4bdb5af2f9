#include "chat/ChatScrollFollow.h"

#include "platform/Timer.h"

namespace dunmar {

ChatScrollFollow::Reveal ChatScrollFollow::revealMove(double bubbleTop, double bubbleHeight, double listHeight,
                                                      double insetBottom, double fromBottom)
{
    const double visibleBottom = listHeight - insetBottom - 8;
    if (bubbleTop + bubbleHeight <= visibleBottom + 1 || fromBottom <= 1)
        return NoReveal;
    // A bubble taller than the view shows its beginning, a shorter one its end.
    return visibleBottom - 16 < bubbleHeight ? RevealTop : RevealBottom;
}

void ChatScrollFollow::followBottom(const QString &id)
{
    if (m_userScrolling || !m_geo)
        return;
    if (m_geo->fromBottom() <= nearBottom) {
        m_pinning = true;
        Q_EMIT bottomWanted(Spring);
        return;
    }
    Timer::singleShot(revealDelayMs, this, [this, id] { Q_EMIT revealCheckWanted(id); });
}

void ChatScrollFollow::revealTarget(const QString &id, double bubbleTop, double bubbleHeight, double listHeight)
{
    if (m_userScrolling || m_pinning || listHeight <= 0 || !m_geo || id.isEmpty())
        return;
    const Reveal move = revealMove(bubbleTop, bubbleHeight, listHeight, m_geo->inset, m_geo->fromBottom());
    if (move != NoReveal)
        Q_EMIT messageWanted(id, move == RevealTop);
}

} // namespace dunmar
