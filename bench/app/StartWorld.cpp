#include "StartWorld.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <ctime>
#include <deque>
#include <stdexcept>

namespace dunmar::bench {

namespace {

constexpr int waitMs = 30'000;

void must(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

QString readLine(QProcess &p, const char *what)
{
    QByteArray line;
    while (!line.endsWith('\n')) {
        must(p.waitForReadyRead(waitMs) || p.bytesAvailable() > 0, what);
        line += p.readLine();
    }
    return QString::fromUtf8(line).trimmed();
}

Display *display(void *x)
{
    return static_cast<Display *>(x);
}

// One node of the accessibility tree: its bus name and object path.
struct Node {
    QString service;
    QString path;
};

QDBusMessage call(const QDBusConnection &bus, const Node &n, const char *interface, const char *method,
                  const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(n.service, n.path, QString::fromLatin1(interface),
                                                    QString::fromLatin1(method));
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 5000);
}

QList<Node> children(const QDBusConnection &bus, const Node &n)
{
    const QDBusMessage reply = call(bus, n, "org.a11y.atspi.Accessible", "GetChildren");
    QList<Node> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        out << Node{service, path.path()};
    }
    arg.endArray();
    return out;
}

QString name(const QDBusConnection &bus, const Node &n)
{
    const QDBusMessage reply = call(bus, n, "org.freedesktop.DBus.Properties", "Get",
                                    {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

std::optional<QRect> extents(const QDBusConnection &bus, const Node &n)
{
    const QDBusMessage reply = call(bus, n, "org.a11y.atspi.Component", "GetExtents", {QVariant::fromValue(uint(0))});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return QRect(x, y, w, h);
}

} // namespace

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

StartWorld::StartWorld(const Options &options) : m_options(options)
{
    must(m_root.isValid(), "no folder for the world");
    QDir(m_root.path()).mkpath(QStringLiteral("user"));
    QDir(m_root.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(m_root.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    startDisplay();
    startBus();
}

StartWorld::~StartWorld()
{
    stop();
    m_a11y.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("start-a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("start-session"));
    if (m_x)
        XCloseDisplay(display(m_x));
    for (QProcess *p : {&m_bus, &m_xvfb}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

void StartWorld::startDisplay()
{
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.setStandardErrorFile(m_root.filePath(QStringLiteral("xvfb.log")));
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("+extension"),
                                         QStringLiteral("XTEST")});
    must(m_xvfb.waitForStarted(waitMs), "Xvfb did not start");
    m_display = QStringLiteral(":") + readLine(m_xvfb, "Xvfb did not report its display");
    m_x = XOpenDisplay(m_display.toLatin1().constData());
    must(m_x, "the display does not open");
}

void StartWorld::startBus()
{
    const QString services = m_root.filePath(QStringLiteral("services"));
    QDir().mkpath(services);
    if (m_options.accessibility) {
        QFile f(QDir(services).filePath(QStringLiteral("org.a11y.Bus.service")));
        must(f.open(QIODevice::WriteOnly), "no service file");
        f.write("[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/libexec/at-spi-bus-launcher\n");
    }
    const QString config = m_root.filePath(QStringLiteral("session.conf"));
    QFile f(config);
    must(f.open(QIODevice::WriteOnly), "no bus configuration");
    f.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=%1</listen>
  <servicedir>%2</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                .arg(m_root.filePath(QStringLiteral("run")), services)
                .toUtf8());
    f.close();
    QProcessEnvironment env = programEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_bus.setProcessEnvironment(env);
    m_bus.setStandardErrorFile(m_root.filePath(QStringLiteral("dbus.log")));
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    must(m_bus.waitForStarted(waitMs), "dbus-daemon did not start");
    m_busAddress = readLine(m_bus, "dbus-daemon did not print its address");
    if (!m_options.accessibility)
        return;
    // The accessibility bus runs before the program, so that it registers at once.
    const QDBusConnection session = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("start-session"));
    must(session.isConnected(), "the session bus does not answer");
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, waitMs);
    must(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty(), "no accessibility bus");
    m_a11y = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), QStringLiteral("start-a11y"));
    must(m_a11y->isConnected(), "the accessibility bus does not answer");
}

QProcessEnvironment StartWorld::programEnvironment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("user")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("user/.local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("user/.config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("user/.cache")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    env.insert(QStringLiteral("DUNMAR_HOME"), m_options.home);
    env.insert(QStringLiteral("DUNMAR_FRAME_MARKS"), m_root.filePath(QStringLiteral("marks")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (m_options.accessibility) {
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    }
    return env;
}

qint64 StartWorld::start()
{
    m_program.setProcessEnvironment(programEnvironment());
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(logPath(), QIODevice::Append);
    const qint64 before = monotonicNs();
    m_program.start(QStringLiteral(DUNMAR_PROGRAM), {});
    must(m_program.waitForStarted(waitMs), "the program did not start");
    return before;
}

void StartWorld::stop()
{
    if (m_program.state() == QProcess::NotRunning)
        return;
    m_program.terminate();
    if (!m_program.waitForFinished(waitMs)) {
        m_program.kill();
        m_program.waitForFinished();
    }
    m_a11yName.clear();
}

bool StartWorld::running() const
{
    return m_program.state() == QProcess::Running;
}

QString StartWorld::logPath() const
{
    return m_root.filePath(QStringLiteral("program.log"));
}

QByteArray StartWorld::logTail() const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QFile marks(m_root.filePath(QStringLiteral("marks")));
    const QByteArray written = marks.open(QIODevice::ReadOnly) ? marks.readAll() : QByteArray();
    return file.readAll().right(4000) + "\nmarks:\n" + written.right(2000);
}

std::optional<qint64> StartWorld::waitMark(const QString &name, qint64 after, std::chrono::milliseconds limit)
{
    const qint64 end = monotonicNs() + qint64(limit.count()) * 1'000'000;
    QFile file(m_root.filePath(QStringLiteral("marks")));
    while (monotonicNs() < end) {
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2 && QString::fromUtf8(parts[0]) == name && parts[1].toLongLong() > after)
                    return parts[1].toLongLong();
            }
            file.close();
        }
        if (!running())
            return std::nullopt;
        QThread::usleep(1000); // the file is polled: the program writes it from its render thread
    }
    return std::nullopt;
}

QHash<QString, QRect> StartWorld::buttons(const QStringList &names)
{
    QHash<QString, QRect> found;
    if (!m_a11y)
        return found;
    constexpr uint pushButton = 43, toggleButton = 62, checkBox = 7;
    std::deque<std::pair<Node, int>> queue;
    for (const Node &app : children(*m_a11y, {QStringLiteral("org.a11y.atspi.Registry"),
                                              QStringLiteral("/org/a11y/atspi/accessible/root")}))
        queue.emplace_back(app, 0);
    int seen = 0;
    while (!queue.empty() && seen < 5000) {
        const auto [node, depth] = queue.front();
        queue.pop_front();
        ++seen;
        const QDBusMessage role = call(*m_a11y, node, "org.a11y.atspi.Accessible", "GetRole");
        const uint r = role.arguments().isEmpty() ? 0 : role.arguments().constFirst().toUInt();
        if (r == pushButton || r == toggleButton || r == checkBox) {
            const QString title = name(*m_a11y, node);
            if (names.contains(title)) {
                const auto rect = extents(*m_a11y, node);
                if (rect && rect->width() > 0 && (!found.contains(title) || rect->x() < found[title].x()))
                    found.insert(title, *rect);
                continue;
            }
        }
        if (depth < 40)
            for (const Node &child : children(*m_a11y, node))
                queue.emplace_back(child, depth + 1);
    }
    return found;
}

bool StartWorld::focusWindow()
{
    Display *d = display(m_x);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None)
        return false;
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(d, kids[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &rest, &data)
                == Success
            && data && items == 1) {
            if (qint64(*reinterpret_cast<unsigned long *>(data)) == m_program.processId()) {
                XSetInputFocus(d, kids[i], RevertToParent, CurrentTime);
                found = true;
            }
        }
        if (data)
            XFree(data);
    }
    if (kids)
        XFree(kids);
    XSync(d, False);
    return found;
}

bool StartWorld::waitStill(QRect area, std::chrono::milliseconds limit)
{
    Display *d = display(m_x);
    const qint64 end = monotonicNs() + qint64(limit.count()) * 1'000'000;
    QByteArray last;
    int same = 0;
    while (monotonicNs() < end) {
        XImage *image = XGetImage(d, DefaultRootWindow(d), area.x(), area.y(), uint(area.width()), uint(area.height()),
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        QByteArray now(image->data, image->bytes_per_line * image->height);
        XDestroyImage(image);
        same = now == last ? same + 1 : 0;
        if (same >= 3)
            return true;
        last = now;
        QThread::msleep(50); // between grabs: stillness is the condition waited for
    }
    return false;
}

void StartWorld::click(QPoint at)
{
    Display *d = display(m_x);
    XTestFakeMotionEvent(d, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

void StartWorld::key(const char *keysym)
{
    Display *d = display(m_x);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

} // namespace dunmar::bench
