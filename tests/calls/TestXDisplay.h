#pragma once
// An X display of the test's own (Xvfb) and plain windows on it.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace dunmar::test {

// An Xvfb of the test's own; DISPLAY names it while it runs.
class TestXDisplay
{
public:
    TestXDisplay(int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br"),
                               QStringLiteral("-noreset")});
        m_server.start();
        close(fds[1]);
        QByteArray number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!number.endsWith('\n') && std::chrono::steady_clock::now() < end) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0)
                continue;
            char chunk[16];
            const auto n = read(fds[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            number.append(chunk, n);
        }
        close(fds[0]);
        if (!number.endsWith('\n'))
            return;
        m_name = ":" + number.trimmed();
        m_oldDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_name);
        m_display = XOpenDisplay(m_name.constData());
    }
    ~TestXDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
        qputenv("DISPLAY", m_oldDisplay);
        m_server.terminate();
        m_server.waitForFinished(10000);
    }
    Display *display() const { return m_display; }

    // A mapped top-level window filled with `rgb`, titled `title`, marked as
    // a window manager would mark a normal window.
    Window window(int x, int y, int width, int height, unsigned long rgb, const char *title)
    {
        const Window root = DefaultRootWindow(m_display);
        const Window w = XCreateSimpleWindow(m_display, root, x, y, unsigned(width), unsigned(height), 0, 0, rgb);
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        XChangeWindowAttributes(m_display, w, CWOverrideRedirect, &attributes);
        Xutf8SetWMProperties(m_display, w, title, title, nullptr, 0, nullptr, nullptr, nullptr);
        const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
        const long state[2] = {NormalState, 0};
        XChangeProperty(m_display, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(state), 2);
        XMapRaised(m_display, w);
        XSync(m_display, False);
        return w;
    }
    void paint(Window w, unsigned long rgb)
    {
        XSetWindowBackground(m_display, w, rgb);
        XClearWindow(m_display, w);
        XSync(m_display, False);
    }

private:
    QProcess m_server;
    QByteArray m_name;
    QByteArray m_oldDisplay;
    Display *m_display = nullptr;
};

} // namespace dunmar::test
