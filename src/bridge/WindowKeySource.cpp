#include "WindowKeySource.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace dunmar::bridge {

WindowKeySource::WindowKeySource(RawKeySource::Sink sink, QObject *parent) : QObject(parent), m_sink(std::move(sink))
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

WindowKeySource::~WindowKeySource()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool WindowKeySource::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // A window gets each key event once; its items get it again after it.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Native scan codes are X key codes, evdev codes plus 8, under xcb and Wayland alike.
        const int evdev = int(key->nativeScanCode()) - 8;
        if (evdev > 0)
            m_sink(evdev, type == QEvent::KeyPress, key->isAutoRepeat(), double(key->timestamp()) / 1000.0);
    }
    return false;
}

} // namespace dunmar::bridge
