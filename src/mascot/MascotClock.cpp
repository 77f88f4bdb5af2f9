#include "mascot/MascotClock.h"

#include "mascot/MascotStage.h"
#include "platform/Clock.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

namespace dunmar {

MascotClock::MascotClock(QObject *parent) : QObject(parent)
{
    // The fields start as they are; the next notification corrects them.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setInactive(state != Qt::ApplicationActive); });
        connect(app, &QGuiApplication::focusObjectChanged, this, &MascotClock::focusMoved);
    }
}

MascotClock *MascotClock::shared()
{
    static MascotClock *clock = new MascotClock(QCoreApplication::instance());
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

void MascotClock::setCovers(int v)
{
    m_covers = std::max(0, v);
    update();
}

void MascotClock::setEditing(bool v)
{
    m_editing = v;
    update();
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

CoverLayer::CoverLayer(QQuickItem *parent) : QQuickItem(parent)
{
    setCounted(window() != nullptr && isVisible());
}

CoverLayer::~CoverLayer()
{
    setCounted(false);
}

int CoverLayer::depthOf(const QQuickItem *item)
{
    int depth = 0;
    for (const QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (qobject_cast<const CoverLayer *>(p))
            ++depth;
    return depth;
}

int CoverLayer::depth() const
{
    return depthOf(this);
}

void CoverLayer::setCounted(bool on)
{
    if (on == m_counted)
        return;
    m_counted = on;
    MascotClock *clock = MascotClock::shared();
    clock->setCovers(clock->covers() + (on ? 1 : -1));
}

void CoverLayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged)
        Q_EMIT depthChanged();
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        setCounted(window() != nullptr && isVisible());
}

} // namespace dunmar
