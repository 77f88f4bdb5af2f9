#include "PulseServer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace dunmar::test {

PulseServer::PulseServer() : m_previous(qgetenv("PULSE_SERVER")) {}

PulseServer::~PulseServer()
{
    kill();
    if (m_previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_previous);
}

bool PulseServer::start()
{
    const QString root = m_dir.path();
    QDir(root).mkpath(QStringLiteral("run"));
    QDir(root).mkpath(QStringLiteral("state"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("pulseaudio"), {
        QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=dunmar_test"),
        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socketPath()),
    });
    if (!m_server.waitForStarted(5000))
        return false;
    if (!waitFor([this] { return QFileInfo::exists(socketPath()); }, 10000))
        return false;
    qputenv("PULSE_SERVER", QByteArray("unix:") + socketPath().toUtf8());
    return true;
}

void PulseServer::kill()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool PulseServer::play(const QByteArray &samples)
{
    QProcess player;
    player.start(QStringLiteral("pacat"), {
        QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
        QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--device=dunmar_test"),
    });
    if (!player.waitForStarted(5000))
        return false;
    player.write(samples);
    player.closeWriteChannel();
    return waitFor([&player] { return player.state() == QProcess::NotRunning; }, 20000)
        && player.exitCode() == 0;
}

QByteArray tone(double hz, double amplitude, double seconds)
{
    const int n = int(seconds * 16000);
    QByteArray out(n * 2, Qt::Uninitialized);
    auto *p = reinterpret_cast<int16_t *>(out.data());
    for (int i = 0; i < n; ++i)
        p[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * i / 16000.0)));
    return out;
}

} // namespace dunmar::test
