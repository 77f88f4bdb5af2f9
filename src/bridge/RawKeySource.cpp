#include "RawKeySource.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace dunmar::bridge {

RawKeySource::RawKeySource(Sink sink, QObject *parent) : QObject(parent), m_sink(std::move(sink)) {}

RawKeySource::~RawKeySource()
{
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

bool RawKeySource::available()
{
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    int opcode, event, error, major = 2, minor = 2;
    const bool ok = XQueryExtension(d, "XInputExtension", &opcode, &event, &error)
        && XIQueryVersion(d, &major, &minor) == Success;
    XCloseDisplay(d);
    return ok;
}

bool RawKeySource::open()
{
    if (m_display)
        return true;
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        return false;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    int event, error, major = 2, minor = 2;
    if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(m_display, &major, &minor) != Success) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask {XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XFlush(m_display);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &RawKeySource::drain);
    return true;
}

void RawKeySource::drain()
{
    if (!m_display)
        return;
    while (XPending(m_display) > 0) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        XGenericEventCookie *cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            // X key codes are evdev codes plus 8.
            m_sink(raw->detail - 8, cookie->evtype == XI_RawKeyPress, raw->flags & XIKeyRepeat,
                   double(raw->time) / 1000.0);
        }
        XFreeEventData(m_display, cookie);
    }
}

} // namespace dunmar::bridge
