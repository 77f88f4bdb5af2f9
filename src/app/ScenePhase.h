#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace dunmar {

enum class ScenePhase { Active, Inactive, Background };

// Focus lost is inactive; minimised, hidden or a locked session is background.
ScenePhase scenePhaseFor(Qt::ApplicationState state, QWindow::Visibility visibility, bool sessionLocked);

// Follows the application state, the window and the login session, and
// reports each change of the scene phase with the old and the new one.
class ScenePhaseTracker : public QObject
{
    Q_OBJECT
public:
    explicit ScenePhaseTracker(QObject *parent = nullptr);

    void setWindow(QWindow *window);
    ScenePhase phase() const { return m_phase; }
    void setSessionLocked(bool locked);

Q_SIGNALS:
    void phaseChanged(dunmar::ScenePhase from, dunmar::ScenePhase to);

private Q_SLOTS:
    void sessionLock() { setSessionLocked(true); }
    void sessionUnlock() { setSessionLocked(false); }

private:
    void update();

    QPointer<QWindow> m_window;
    bool m_locked = false;
    ScenePhase m_phase = ScenePhase::Inactive;
};

} // namespace dunmar
