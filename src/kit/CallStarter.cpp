#include "kit/CallStarter.h"

namespace dunmar {

CallStarter *CallStarter::shared()
{
    static CallStarter starter;
    return &starter;
}

void CallStarter::setIdle(bool idle)
{
    if (m_idle == idle)
        return;
    m_idle = idle;
    Q_EMIT idleChanged();
}

void CallStarter::start(const QString &room, const QString &title, bool video, int count) const
{
    if (placeCall)
        placeCall(room, title, video, count);
}

} // namespace dunmar
