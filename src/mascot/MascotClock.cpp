#include "mascot/MascotClock.h"

#include "kit/ViewEnvironment.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace dunmar {

MascotClock::MascotClock(QObject *parent) : QObject(parent)
{
    // The fields start as they are; the next notification corrects them.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setInactive(state != Qt::ApplicationActive); });
        connect(app, &QGuiApplication::focusObjectChanged, this, &MascotClock::focusMoved);
    }
    connect(ViewEnvironment::shared(), &ViewEnvironment::openCoversChanged, this, &MascotClock::update);
}

MascotClock *MascotClock::shared()
{
    // Lives for the process: figures the engine deletes after the application
    // object still ask it whether they may move.
    static MascotClock *clock = new MascotClock;
    return clock;
}

MascotClock *MascotClock::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

void MascotClock::setInactive(bool v)
{
    m_inactive = v;
    update();
}

int MascotClock::covers() const
{
    return ViewEnvironment::shared()->openCovers();
}

void MascotClock::setCovers(int v)
{
    ViewEnvironment *env = ViewEnvironment::shared();
    while (env->openCovers() < v)
        env->coverOpened();
    while (env->openCovers() > std::max(0, v))
        env->coverClosed();
    update();
}

void MascotClock::setEditing(bool v)
{
    m_editing = v;
    update();
}

void MascotClock::setHidden(bool v)
{
    m_hidden = v;
    update();
}

bool MascotClock::outOfSight(QWindow::Visibility visibility, bool exposed)
{
    return !exposed || visibility == QWindow::Hidden || visibility == QWindow::Minimized;
}

void MascotClock::watchWindow(QWindow *window)
{
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!window) {
        if (m_hidden)
            setHidden(false);
        return;
    }
    // Exposure has no signal of its own: its events come through the filter.
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, &MascotClock::readWindow);
    readWindow();
}

bool MascotClock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Expose)
        readWindow();
    return QObject::eventFilter(watched, event);
}

void MascotClock::readWindow()
{
    // Only a change is assigned: a window is exposed again with every redraw of a part.
    const bool out = m_window && outOfSight(m_window->visibility(), m_window->isExposed());
    if (out != m_hidden)
        setHidden(out);
}

void MascotClock::update()
{
    if (anyPaused()) {
        if (!m_frozenAt) {
            m_frozenAt = Clock::instance().now();
            MascotStage::shared()->hush();
        }
    } else {
        m_frozenAt.reset();
    }
    Q_EMIT changed();
}

QDateTime MascotClock::displayDate(int depth) const
{
    if (isPaused(depth) && m_frozenAt)
        return *m_frozenAt;
    return Clock::instance().now();
}

bool MascotClock::isTextInput(const QObject *object)
{
    return object
           && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit")
               || object->inherits("QLineEdit") || object->inherits("QTextEdit") || object->inherits("QPlainTextEdit"));
}

void MascotClock::focusMoved(QObject *focus)
{
    if (isTextInput(focus)) {
        if (!m_editing)
            setEditing(true);
        return;
    }
    // Let the focus settle, so that moving from one field to the next never resumes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool active = isTextInput(QGuiApplication::focusObject());
            if (active != m_editing)
                setEditing(active);
        },
        Qt::QueuedConnection);
}

} // namespace dunmar
