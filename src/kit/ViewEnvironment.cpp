#include "kit/ViewEnvironment.h"

#include "platform/DesktopMotion.h"

#include <QQmlEngine>

namespace dunmar {

ViewEnvironment::ViewEnvironment(QObject *parent)
    : QObject(parent)
{
    // The desktop's setting, unless the environment asks for still views.
    const bool forced = qEnvironmentVariableIntValue("DUNMAR_REDUCE_MOTION") == 1;
    DesktopMotion *desktop = DesktopMotion::shared();
    m_reduceMotion = forced || !desktop->animationsEnabled();
    if (!forced)
        connect(desktop, &DesktopMotion::animationsEnabledChanged, this,
                [this, desktop] { setReduceMotion(!desktop->animationsEnabled()); });
}

ViewEnvironment *ViewEnvironment::shared()
{
    static ViewEnvironment *env = new ViewEnvironment; // lives for the process
    return env;
}

ViewEnvironment *ViewEnvironment::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

void ViewEnvironment::setNightNap(bool v)
{
    if (v == m_nightNap)
        return;
    m_nightNap = v;
    Q_EMIT nightNapChanged();
}

void ViewEnvironment::setReduceMotion(bool v)
{
    if (v == m_reduceMotion)
        return;
    m_reduceMotion = v;
    Q_EMIT reduceMotionChanged();
}

void ViewEnvironment::coverOpened()
{
    ++m_openCovers;
    Q_EMIT openCoversChanged();
}

void ViewEnvironment::coverClosed()
{
    if (m_openCovers == 0)
        return;
    --m_openCovers;
    Q_EMIT openCoversChanged();
}

} // namespace dunmar
