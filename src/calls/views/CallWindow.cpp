#include "calls/views/CallWindow.h"

#include "calls/CallManager.h"

#include <QQmlEngine>

namespace dunmar::calls {

CallWindow::CallWindow(CallManager *engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
    if (!engine)
        return;
    connect(engine, &CallManager::phaseChanged, this, &CallWindow::sync);
    connect(engine, &CallManager::minimizedChanged, this, &CallWindow::sync);
    sync();
}

CallWindow *CallWindow::create(QQmlEngine *, QJSEngine *)
{
    return new CallWindow(CallManager::shared());
}

double CallWindow::stripTopFor(double safeTop)
{
    return safeTop <= 6 ? 8 : safeTop + 2;
}

void CallWindow::setHostSafeTop(double top)
{
    if (top == m_hostSafeTop)
        return;
    m_hostSafeTop = top;
    Q_EMIT hostSafeTopChanged();
    Q_EMIT compactChanged();
    if (m_compact)
        insetHost(stripTop() + stripHeightPt + stripGap);
}

void CallWindow::sync()
{
    if (!m_engine) {
        close();
        return;
    }
    using Kind = CallPhase::Kind;
    const auto kind = m_engine->phase().kind;
    if (kind == Kind::Idle) {
        close();
        return;
    }
    if (kind == Kind::Ended) {
        // No window is made for a call that already ended; a minimised one goes at once.
        if (!m_shown)
            return;
        if (m_engine->minimized()) {
            close();
            return;
        }
    } else if (!m_shown) {
        m_shown = true;
        Q_EMIT shownChanged();
    }
    // A ringing call always shows the full screen.
    layout(m_engine->minimized() && kind != Kind::Incoming);
}

void CallWindow::restore()
{
    if (m_engine)
        m_engine->setMinimized(false);
}

void CallWindow::layout(bool compact)
{
    if (!compact)
        restoreHost();
    else
        insetHost(stripTop() + stripHeightPt + stripGap);
    if (compact != m_compact) {
        m_compact = compact;
        Q_EMIT compactChanged();
    }
}

void CallWindow::insetHost(double y)
{
    if (!m_shown || qAbs(y - m_hostInset) <= 0.5)
        return;
    m_hostInset = y;
    Q_EMIT hostInsetChanged();
}

void CallWindow::restoreHost()
{
    if (m_hostInset == 0)
        return;
    m_hostInset = 0;
    Q_EMIT hostInsetChanged();
}

void CallWindow::close()
{
    restoreHost();
    if (m_compact) {
        m_compact = false;
        Q_EMIT compactChanged();
    }
    if (m_shown) {
        m_shown = false;
        Q_EMIT shownChanged();
    }
}

} // namespace dunmar::calls
