#include "mascot/Pointer.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>

namespace dunmar {

Pointer *Pointer::shared()
{
    static Pointer *pointer = new Pointer(QCoreApplication::instance());
    return pointer;
}

Pointer::Pointer(QObject *parent)
    : QObject(parent)
    , m_lastMove(Clock::instance().now())
{
}

double Pointer::stillSeconds() const
{
    return m_lastMove.msecsTo(Clock::instance().now()) / 1000.0;
}

void Pointer::noteMove()
{
    m_lastMove = Clock::instance().now();
}

void Pointer::noteMove(const QPointF &at)
{
    m_location = at;
    noteMove();
}

void Pointer::noteLeave()
{
    m_location.reset();
    noteMove();
}

void Pointer::watch(QObject *window)
{
    if (window)
        window->installEventFilter(this);
}

bool Pointer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Enter:
        if (auto *pointerEvent = dynamic_cast<QSinglePointEvent *>(event))
            noteMove(pointerEvent->scenePosition());
        else
            noteMove();
        break;
    case QEvent::Leave:
        noteLeave();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dunmar
