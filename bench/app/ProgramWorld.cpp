#include "ProgramWorld.h"

#include "speech/SpeechModels.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#ifndef DUNMAR_PROGRAM
#error "DUNMAR_PROGRAM names the program's binary"
#endif

namespace dunmar::bench {

namespace {

constexpr int startMs = 30'000;

template<typename Check>
bool waitFor(int timeoutMs, Check check)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!check()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

ProgramWorld::ProgramWorld(Options options) : m_options(options)
{
    if (!m_root.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return;
    }
    for (const char *dir : {"home", "user", "runtime"})
        QDir(m_root.path()).mkpath(QLatin1String(dir));
    QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (startDisplay() && startBus())
        m_options.sound && startSound();
}

ProgramWorld::~ProgramWorld()
{
    stopAll();
}

bool ProgramWorld::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

QProcess *ProgramWorld::helper(const QString &program, const QStringList &args)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardErrorFile(m_root.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")));
    process->start();
    if (!process->waitForStarted(startMs)) {
        fail(program + QStringLiteral(" did not start"));
        return nullptr;
    }
    m_helpers.push_back(std::move(process));
    return m_helpers.back().get();
}

bool ProgramWorld::startDisplay()
{
    QProcess *x = helper(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                  QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!x)
        return false;
    QByteArray number;
    QDeadlineTimer deadline(startMs);
    while (!number.endsWith('\n') && !deadline.hasExpired() && x->state() == QProcess::Running) {
        x->waitForReadyRead(100);
        number += x->readAllStandardOutput();
    }
    if (!number.endsWith('\n'))
        return fail(QStringLiteral("Xvfb did not report its display"));
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    m_x = XOpenDisplay(m_display.toLatin1().constData());
    return m_x || fail(QStringLiteral("no connection to ") + m_display);
}

bool ProgramWorld::startBus()
{
    const QString config = m_root.filePath(QStringLiteral("session.conf"));
    // A session bus of its own with no services to start: a second start of
    // the program would find this one.
    writeFile(config, QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                          .arg(m_root.filePath(QStringLiteral("runtime")))
                          .toUtf8());
    QProcess *bus = helper(QStringLiteral("dbus-daemon"),
                           {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus)
        return false;
    QByteArray address;
    QDeadlineTimer deadline(startMs);
    while (!address.endsWith('\n') && !deadline.hasExpired() && bus->state() == QProcess::Running) {
        bus->waitForReadyRead(100);
        address += bus->readAllStandardOutput();
    }
    m_bus = QString::fromUtf8(address.trimmed());
    return !m_bus.isEmpty() || fail(QStringLiteral("dbus-daemon did not print its address"));
}

bool ProgramWorld::startSound()
{
    // A null sink whose monitor is the default microphone: recordings hear silence.
    const QString folder = m_root.filePath(QStringLiteral("pulse"));
    QDir().mkpath(folder);
    m_pulse = folder;
    writeFile(folder + QStringLiteral("/default.pa"),
              QStringLiteral("load-module module-native-protocol-unix socket=%1/native auth-anonymous=1\n"
                             "load-module module-null-sink sink_name=virt rate=16000 channels=1\n"
                             "load-module module-remap-source source_name=mic master=virt.monitor channels=1\n"
                             "set-default-sink virt\nset-default-source mic\n")
                  .arg(folder)
                  .toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + folder + QStringLiteral("/native"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), folder + QStringLiteral("/state"));
    env.insert(QStringLiteral("PULSE_COOKIE"), folder + QStringLiteral("/cookie"));
    auto server = std::make_unique<QProcess>();
    server->setProcessEnvironment(env);
    server->setStandardOutputFile(QProcess::nullDevice());
    server->setStandardErrorFile(folder + QStringLiteral("/server.log"));
    server->start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("-F"), folder + QStringLiteral("/default.pa"), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes")});
    if (!server->waitForStarted(startMs))
        return fail(QStringLiteral("pulseaudio did not start"));
    m_helpers.push_back(std::move(server));
    const bool up = waitFor(startMs, [&] {
        QProcess info;
        info.setProcessEnvironment(env);
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
    });
    return up || fail(QStringLiteral("the sound server did not answer"));
}

bool ProgramWorld::start(const QStringList &args)
{
    if (!m_error.isEmpty())
        return false;
    const QString home = m_root.filePath(QStringLiteral("home"));
    const QString user = m_root.filePath(QStringLiteral("user"));
    // Past the first run, as a user who has finished it: the speech model's
    // one warm-up of an installation (a minute of every core here) done too.
    writeFile(home + QStringLiteral("/data/Dunmar/Preferences/ru.talvek.dunmar.json"),
              QStringLiteral(R"({"onboarded": {"bool": true}, "%1": {"bool": true}})")
                  .arg(QLatin1String(SpeechModels::kWarmKey))
                  .toUtf8());

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), user);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), user + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), user + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), user + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
    env.insert(QStringLiteral("DUNMAR_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!m_options.quickBackend.isEmpty())
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), m_options.quickBackend);
    // The release feed: a closed port on loopback, so that no run reaches a web host.
    env.insert(QStringLiteral("DUNMAR_UPDATE_FEED"), QStringLiteral("https://127.0.0.1:9/linux/latest.json"));
    if (!m_pulse.isEmpty()) {
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_pulse + QStringLiteral("/native"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_pulse + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("PULSE_COOKIE"), m_pulse + QStringLiteral("/cookie"));
    }

    const QString program = qEnvironmentVariable("DUNMAR_APP", QStringLiteral(DUNMAR_PROGRAM));
    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(env);
    m_program->setProcessChannelMode(QProcess::MergedChannels);
    m_program->setStandardOutputFile(m_root.filePath(QStringLiteral("program.log")));
    m_program->start(program, args);
    if (!m_program->waitForStarted(startMs))
        return fail(program + QStringLiteral(" did not start"));

    const Atom pidAtom = XInternAtom(m_x, "_NET_WM_PID", False);
    const auto pid = static_cast<unsigned long>(m_program->processId());
    const bool shown = waitFor(startMs, [&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count))
            return false;
        for (unsigned int i = 0; i < count && !m_window; ++i) {
            XWindowAttributes attrs;
            if (!XGetWindowAttributes(m_x, children[i], &attrs) || attrs.map_state != IsViewable || attrs.width <= 1)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(m_x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left, &data)
                    == Success
                && data) {
                if (items == 1 && *reinterpret_cast<unsigned long *>(data) == pid)
                    m_window = children[i];
                XFree(data);
            }
        }
        if (children)
            XFree(children);
        return m_window != 0 || !running();
    });
    if (!shown || !m_window)
        return fail(QStringLiteral("the program's window did not show"));
    focusProgram();
    return waitDiag(QStringLiteral("первый кадр"), startMs) || fail(QStringLiteral("the program drew no first frame"));
}

bool ProgramWorld::waitDiag(const QString &prefix, int timeoutMs)
{
    return waitFor(timeoutMs, [&] { return diagLine(prefix).has_value(); });
}

std::optional<QString> ProgramWorld::diagLine(const QString &prefix) const
{
    QFile f(m_root.filePath(QStringLiteral("home/data/Dunmar/diag.log")));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QString> found;
    // Each line: a time stamp, a space, the text.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        if (text.startsWith(prefix))
            found = text.mid(prefix.size()).trimmed();
    }
    return found;
}

void ProgramWorld::focusProgram()
{
    XRaiseWindow(m_x, m_window);
    XSetInputFocus(m_x, m_window, RevertToParent, CurrentTime);
    XSync(m_x, False);
}

void ProgramWorld::focusNothing()
{
    XSetInputFocus(m_x, None, RevertToNone, CurrentTime);
    XSync(m_x, False);
}

bool ProgramWorld::changesWithin(int x, int y, int width, int height, int timeoutMs)
{
    auto grab = [&] {
        QByteArray bytes;
        if (XImage *image = XGetImage(m_x, DefaultRootWindow(m_x), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap)) {
            bytes = QByteArray(image->data, image->bytes_per_line * image->height);
            XDestroyImage(image);
        }
        return bytes;
    };
    const QByteArray first = grab();
    return waitFor(timeoutMs, [&] { return grab() != first; });
}

double ProgramWorld::settle(int minMs, double quietPercent, int longestMs)
{
    QElapsedTimer waited;
    waited.start();
    QThread::msleep(minMs);
    while (waited.elapsed() < longestMs && running()) {
        const double before = cpuSeconds();
        QElapsedTimer stretch;
        stretch.start();
        QThread::msleep(2000);
        if (100.0 * (cpuSeconds() - before) / (double(stretch.nsecsElapsed()) / 1e9) < quietPercent)
            break;
    }
    return double(waited.elapsed()) / 1000;
}

double ProgramWorld::cpuSeconds() const
{
    if (!m_program)
        return 0;
    QFile f(QStringLiteral("/proc/%1/stat").arg(m_program->processId()));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // After the name in parentheses: field 3 (the state) onwards; utime is 14, stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

bool ProgramWorld::running() const
{
    return m_program && m_program->state() == QProcess::Running;
}

void ProgramWorld::stopAll()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->terminate();
        if (!m_program->waitForFinished(10'000)) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
    }
    if (m_x) {
        XCloseDisplay(m_x);
        m_x = nullptr;
    }
    for (auto it = m_helpers.rbegin(); it != m_helpers.rend(); ++it) {
        QProcess &p = **it;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    m_helpers.clear();
}

} // namespace dunmar::bench
