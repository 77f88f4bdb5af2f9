#include "kit/ModalLayer.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>

namespace dunmar {

namespace {

// The layers that are up, in the order they came up.
QList<QPointer<ModalLayer>> &raisedLayers()
{
    static QList<QPointer<ModalLayer>> layers;
    return layers;
}

// A menu or other popup lies in the window's overlay, away from the item that
// opened it; it belongs to whoever opened it.
bool inPopup(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p->inherits("QQuickOverlay"))
            return true;
    return false;
}

// A control Tab stops at. The window's own walk may also end on a plain
// item, when it starts from one that is hidden.
bool tabStop(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

} // namespace

ModalLayer::KeyRole ModalLayer::keyRole(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        return KeyRole::Cancel;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyRole::Default;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return modifiers & (Qt::ControlModifier | Qt::AltModifier) ? KeyRole::Other : KeyRole::Move;
    default:
        return KeyRole::Other;
    }
}

bool ModalLayer::inside(const QQuickItem *item, const QQuickItem *layer)
{
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p == layer)
            return true;
    return false;
}

QQuickItem *ModalLayer::nextInside(QQuickItem *from, const QQuickItem *layer, bool forward)
{
    if (!from)
        return nullptr;
    QSet<QQuickItem *> seen;
    for (QQuickItem *item = from->nextItemInFocusChain(forward); item && !seen.contains(item);
         item = item->nextItemInFocusChain(forward)) {
        if (item == from)
            return inside(from, layer) && tabStop(from) ? from : nullptr;
        if (item != layer && inside(item, layer) && tabStop(item))
            return item;
        seen.insert(item);
    }
    return nullptr;
}

bool ModalLayer::focusLeft(const QQuickItem *focus, const QQuickItem *layer, const QQuickItem *content,
                           const QList<QPointer<QQuickItem>> &homes)
{
    if (!focus || focus == content || (layer && inside(focus, layer)))
        return true;
    return std::any_of(homes.cbegin(), homes.cend(), [focus](const QPointer<QQuickItem> &home) {
        return home && (focus == home || focus->isAncestorOf(home));
    });
}

QQuickItem *ModalLayer::focusReturn(const QQuickWindow *window, const QQuickItem *focus, const QQuickItem *layer,
                                    QQuickItem *before, const QList<QPointer<QQuickItem>> &homes)
{
    if (!focusLeft(focus, layer, window->contentItem(), homes) || !before || (layer && inside(before, layer)))
        return nullptr;
    if (before->window() != window || !before->isVisible() || !before->isEnabled())
        return nullptr;
    return before;
}

ModalLayer *ModalLayer::topOf(const QQuickWindow *window)
{
    const auto &layers = raisedLayers();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it)
        if (*it && (*it)->m_window == window)
            return *it;
    return nullptr;
}

ModalLayer::ModalLayer(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

ModalLayer::~ModalLayer()
{
    lower(FocusBack::Later);
    // The item's own destructor still moves the window's focus: no longer ours to follow.
    watch(nullptr);
}

bool ModalLayer::takesInput() const
{
    return m_raised && topOf(m_window) == this;
}

void ModalLayer::setUp(bool up)
{
    if (up == m_up)
        return;
    m_up = up;
    if (up)
        raise();
    else
        lower();
    Q_EMIT upChanged();
}

void ModalLayer::raise()
{
    QQuickWindow *w = window();
    if (m_raised || !m_up || !w || !isVisible())
        return;
    m_raised = true;
    m_window = w;
    QQuickItem *focus = w->activeFocusItem();
    // Content that took the focus before the layer came up leaves the one before it.
    m_before = inside(focus, this) ? m_outside.data() : focus;
    raisedLayers().append(this);
    w->installEventFilter(this);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    setAcceptTouchEvents(true);
    tellLayers(w);
    takeFocus();
}

void ModalLayer::lower(FocusBack back)
{
    if (!m_raised)
        return;
    m_raised = false;
    raisedLayers().removeAll(this);
    raisedLayers().removeAll(nullptr);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    const QPointer<QQuickWindow> w = m_window;
    m_window.clear();
    const QPointer<QQuickItem> before = std::exchange(m_before, nullptr);
    // A window that is going has no content item left: nothing to give back.
    if (!w || !w->contentItem())
        return;
    w->removeEventFilter(this);
    if (back == FocusBack::Now) {
        giveFocusBack(w, this, before);
    } else {
        // Leaving the scene or going away: the window is still moving its own
        // focus off this layer's items, so the focus is given back once that
        // is done. It may leave the focus with the item the layer lay in (or
        // the loader that made it): that focus is still the layer's to give.
        const QPointer<ModalLayer> self = this;
        const QList<QPointer<QQuickItem>> homes{parentItem(), qobject_cast<QQuickItem *>(parent())};
        QMetaObject::invokeMethod(
            w, [w, self, before, homes] { giveFocusBack(w, self, before, homes); }, Qt::QueuedConnection);
    }
    tellLayers(w);
}

void ModalLayer::giveFocusBack(QQuickWindow *window, const ModalLayer *layer, QQuickItem *before,
                               const QList<QPointer<QQuickItem>> &homes)
{
    if (!window || !window->contentItem())
        return;
    QQuickItem *focus = window->activeFocusItem();
    if (QQuickItem *target = focusReturn(window, focus, layer, before, homes)) {
        target->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if (!focusLeft(focus, layer, window->contentItem(), homes))
        return;
    if (ModalLayer *below = topOf(window))
        below->takeFocus();
}

void ModalLayer::takeFocus()
{
    if (!m_window || window() != m_window || !isVisible())
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    if (!inside(focus, this))
        forceActiveFocus(Qt::OtherFocusReason);
}

void ModalLayer::watch(QQuickWindow *window)
{
    if (window == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, &QQuickWindow::activeFocusItemChanged, this, &ModalLayer::focusMoved);
    m_watched = window;
    m_outside.clear();
    if (window) {
        // A layer whose control takes the focus as it is made (before it is
        // raised) still gives it back to what had it when the layer arrived.
        if (QQuickItem *focus = window->activeFocusItem(); focus && !inside(focus, this))
            m_outside = focus;
        connect(window, &QQuickWindow::activeFocusItemChanged, this, &ModalLayer::focusMoved);
    }
}

void ModalLayer::focusMoved()
{
    QQuickItem *focus = m_watched ? m_watched->activeFocusItem() : nullptr;
    if (!m_raised) {
        if (focus && !inside(focus, this))
            m_outside = focus;
        return;
    }
    if (!takesInput() || inside(focus, this) || inPopup(focus))
        return;
    if (!m_tabFrom) {
        // Not a Tab: perhaps items that held the focus are being taken off
        // the window, this layer with them. Taking it now would hand the
        // window an item that is about to go, so it is taken back once the
        // window has settled.
        QMetaObject::invokeMethod(
            this, [this] { if (takesInput() && !inside(m_window->activeFocusItem(), this)) takeFocus(); },
            Qt::QueuedConnection);
        return;
    }
    // Tab went past the layer's last control: round to its first one.
    QQuickItem *next = m_tabFrom ? nextInside(m_tabFrom, this, m_tabForward) : nullptr;
    m_tabFrom.clear();
    if (next)
        next->forceActiveFocus(m_tabForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        forceActiveFocus(Qt::OtherFocusReason);
}

void ModalLayer::tellLayers(const QQuickWindow *window)
{
    for (const auto &layer : std::as_const(raisedLayers()))
        if (layer && layer->m_window == window)
            Q_EMIT layer->takesInputChanged();
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !takesInput())
        return QQuickItem::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window's shortcuts wait: the key goes to the layer as a key press.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        QQuickItem *focus = m_window->activeFocusItem();
        // A popup's keys are its own; a layer may itself lie in the popups' overlay.
        if (!inside(focus, this) && inPopup(focus))
            return false;
        if (!inside(focus, this)) {
            // A key aimed behind the layer: the focus comes back, the key goes.
            takeFocus();
            return true;
        }
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress) {
            const bool move = keyRole(key->key(), key->modifiers()) == KeyRole::Move;
            m_tabFrom = move ? focus : nullptr;
            m_tabForward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (move && !focus->isVisible()) {
                // The control with the focus was hidden (its pane gave way to
                // another): the layer takes the step itself, to its next control.
                m_tabFrom.clear();
                if (QQuickItem *next = nextInside(focus, this, m_tabForward))
                    next->forceActiveFocus(m_tabForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                else
                    forceActiveFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void ModalLayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        if (m_raised && value.window != m_window)
            lower(FocusBack::Later);
        watch(value.window);
        // The item may learn its window only after this change.
        if (value.window)
            QMetaObject::invokeMethod(this, &ModalLayer::raise, Qt::QueuedConnection);
    } else if (change == ItemVisibleHasChanged) {
        if (m_raised && !value.boolValue)
            lower();
        else if (value.boolValue)
            raise();
    } else if (change == ItemEnabledHasChanged && value.boolValue && takesInput()) {
        takeFocus(); // a disabled layer could not take it when it came up
    }
}

void ModalLayer::keyPressEvent(QKeyEvent *event)
{
    if (!m_up) {
        event->ignore();
        return;
    }
    switch (keyRole(event->key(), event->modifiers())) {
    case KeyRole::Cancel:
        Q_EMIT cancelled();
        break;
    case KeyRole::Default:
        Q_EMIT accepted();
        break;
    case KeyRole::Move:
        // Left to the window, which moves the focus along its chain; the
        // event filter keeps it inside the layer.
        event->ignore();
        return;
    case KeyRole::Other:
        break;
    }
    event->accept(); // nothing goes past the layer
}

void ModalLayer::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(m_up && keyRole(event->key(), event->modifiers()) != KeyRole::Move);
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(m_raised);
}

void ModalLayer::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(m_raised);
}

void ModalLayer::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(m_raised);
}

void ModalLayer::hoverEnterEvent(QHoverEvent *event)
{
    event->setAccepted(m_raised);
}

void ModalLayer::hoverMoveEvent(QHoverEvent *event)
{
    event->setAccepted(m_raised);
}

void ModalLayer::touchEvent(QTouchEvent *event)
{
    event->setAccepted(m_raised);
}

} // namespace dunmar
