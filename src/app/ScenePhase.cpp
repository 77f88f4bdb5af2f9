#include "app/ScenePhase.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace dunmar {

ScenePhase scenePhaseFor(Qt::ApplicationState state, QWindow::Visibility visibility, bool sessionLocked)
{
    if (sessionLocked || visibility == QWindow::Minimized || visibility == QWindow::Hidden
        || state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        return ScenePhase::Background;
    return state == Qt::ApplicationActive ? ScenePhase::Active : ScenePhase::Inactive;
}

ScenePhaseTracker::ScenePhaseTracker(QObject *parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &ScenePhaseTracker::update);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        const QString service = QStringLiteral("org.freedesktop.login1");
        const QString path = QStringLiteral("/org/freedesktop/login1/session/auto");
        const QString iface = QStringLiteral("org.freedesktop.login1.Session");
        bus.connect(service, path, iface, QStringLiteral("Lock"), this, SLOT(sessionLock()));
        bus.connect(service, path, iface, QStringLiteral("Unlock"), this, SLOT(sessionUnlock()));
    }
}

void ScenePhaseTracker::setWindow(QWindow *window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::visibilityChanged, this, &ScenePhaseTracker::update);
    update();
}

void ScenePhaseTracker::setSessionLocked(bool locked)
{
    m_locked = locked;
    update();
}

void ScenePhaseTracker::update()
{
    const QWindow::Visibility visibility = m_window ? m_window->visibility() : QWindow::Windowed;
    const ScenePhase next = scenePhaseFor(QGuiApplication::applicationState(), visibility, m_locked);
    if (next == m_phase)
        return;
    const ScenePhase old = m_phase;
    m_phase = next;
    Q_EMIT phaseChanged(old, next);
}

} // namespace dunmar
