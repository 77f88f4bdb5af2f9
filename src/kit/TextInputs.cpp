#include "kit/TextInputs.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSet>
#include <QTextBoundaryFinder>

namespace dunmar {

namespace {

// Counts user-perceived characters, and those that are a bare line feed.
struct Graphemes {
    int count = 0;
    int lineFeeds = 0;
};

Graphemes graphemes(const QString &text)
{
    Graphemes g;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        if (end <= start)
            break;
        ++g.count;
        if (end - start == 1 && text.at(start) == QLatin1Char('\n'))
            ++g.lineFeeds;
        start = end;
    }
    return g;
}

QSet<KeyboardKeeper *> &keepers()
{
    static QSet<KeyboardKeeper *> set;
    return set;
}

} // namespace

bool SendOnReturn::returnSends(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
}

bool SendOnReturn::changeSends(const QString &before, const QString &after, bool modifierHeld)
{
    const Graphemes b = graphemes(before);
    const Graphemes a = graphemes(after);
    return a.count == b.count + 1 && a.lineFeeds > b.lineFeeds && !modifierHeld;
}

bool SendOnReturn::newlineModifierHeld()
{
    return QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::AltModifier);
}

void SendOnReturn::setField(QQuickItem *field)
{
    if (field == m_field)
        return;
    if (m_field) {
        m_field->removeEventFilter(this);
        disconnect(m_field, nullptr, this, nullptr);
    }
    m_field = field;
    if (m_field) {
        m_field->installEventFilter(this);
        m_text = m_field->property("text").toString();
        const int index = m_field->metaObject()->indexOfProperty("text");
        if (index >= 0) {
            const QMetaProperty text = m_field->metaObject()->property(index);
            if (text.hasNotifySignal())
                connect(m_field, text.notifySignal(), this,
                        metaObject()->method(metaObject()->indexOfMethod("textChangedSlot()")));
        }
    }
    Q_EMIT fieldChanged();
}

bool SendOnReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && returnSends(key->modifiers())) {
            Q_EMIT send();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SendOnReturn::textChanged()
{
    if (!m_field || m_restoring)
        return;
    const QString now = m_field->property("text").toString();
    if (changeSends(m_text, now, newlineModifierHeld())) {
        m_restoring = true;
        m_field->setProperty("text", m_text);
        m_restoring = false;
        Q_EMIT send();
        return;
    }
    m_text = now;
}

KeyboardKeeper::KeyboardKeeper(QQuickItem *parent)
    : QQuickItem(parent)
{
    keepers().insert(this);
}

KeyboardKeeper::~KeyboardKeeper()
{
    keepers().remove(this);
}

bool KeyboardKeeper::keeps(QQuickWindow *window, const QPointF &scenePoint)
{
    for (KeyboardKeeper *k : std::as_const(keepers())) {
        if (k->window() != window || !k->isVisible())
            continue;
        if (k->contains(k->mapFromScene(scenePoint)))
            return true;
    }
    return false;
}

bool KeyboardDismiss::isTextInput(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"))
            return true;
    return false;
}

bool KeyboardDismiss::pressEndsEditing(QQuickWindow *window, QQuickItem *target, const QPointF &scenePoint)
{
    if (isTextInput(target))
        return false;
    return !KeyboardKeeper::keeps(window, scenePoint);
}

void KeyboardDismiss::install(QQuickWindow *window)
{
    if (!window || window->findChild<KeyboardDismiss *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *dismiss = new KeyboardDismiss(window);
    window->installEventFilter(dismiss);
    connect(window, &QQuickWindow::activeFocusItemChanged, dismiss, [window] { quiet(window->activeFocusItem()); });
}

void KeyboardDismiss::quiet(QObject *focus)
{
    auto *item = qobject_cast<QQuickItem *>(focus);
    if (!item || !isTextInput(item))
        return;
    const Qt::InputMethodHints wanted = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    const auto hints = Qt::InputMethodHints(item->property("inputMethodHints").toInt());
    if ((hints & wanted) != wanted)
        item->setProperty("inputMethodHints", int(hints | wanted));
}

bool KeyboardDismiss::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        auto *press = static_cast<QMouseEvent *>(event);
        QQuickItem *focus = window ? window->activeFocusItem() : nullptr;
        if (focus && isTextInput(focus)) {
            QQuickItem *target = window->contentItem()->childAt(press->scenePosition().x(), press->scenePosition().y());
            // Find the deepest item under the press.
            for (QQuickItem *next = target; next;) {
                target = next;
                next = target->childAt(target->mapFromScene(press->scenePosition()).x(),
                                       target->mapFromScene(press->scenePosition()).y());
            }
            if (pressEndsEditing(window, target, press->scenePosition()))
                focus->setFocus(false);
        }
    }
    return QObject::eventFilter(watched, event); // the press still reaches its target
}

} // namespace dunmar
