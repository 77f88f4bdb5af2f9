#include "plans/PlanHost.h"

#include "platform/Timer.h"

namespace dunmar {

void PlanHost::deleteSoon(const QUuid &id)
{
    Timer::singleShot(delayMs, this, [this, id] {
        if (hooks.deleteMeeting)
            hooks.deleteMeeting(id);
    });
}

void PlanHost::offerShare(const QVariantList &items, const QString &subject)
{
    m_shareItems = items;
    m_shareSubject = subject;
    Q_EMIT shareChanged();
}

void PlanHost::finishShare()
{
    if (m_shareItems.isEmpty() && m_shareSubject.isEmpty())
        return;
    offerShare({}, {});
}

void PlanHost::setBriefEvent(const std::optional<CalendarEvent> &event)
{
    if (m_briefEvent == event)
        return;
    m_briefEvent = event;
    Q_EMIT briefEventChanged();
}

} // namespace dunmar
