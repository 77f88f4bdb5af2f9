#include "SoundServer.h"

#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace dunmar::test {

SoundServer::SoundServer() : m_dir(QStringLiteral("/tmp/dunmar-pa-XXXXXX"))
{
    const QString d = m_dir.path();
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + d + "/native"));
    qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(d + "/runtime"));
    qputenv("PULSE_STATE_PATH", QFile::encodeName(d + "/state"));
    qputenv("PULSE_COOKIE", QFile::encodeName(d + "/cookie"));
    writeFile(d + "/default.pa",
              "load-module module-native-protocol-unix socket=" + QFile::encodeName(d + "/native") + " auth-anonymous=1\n"
              "load-module module-null-sink sink_name=virt rate=16000 channels=1\n"
              "load-module module-remap-source source_name=mic master=virt.monitor channels=1\n"
              "set-default-sink virt\n"
              "set-default-source mic\n");
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(QStringLiteral("pulseaudio"),
                   {"-n", "-F", d + "/default.pa", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--disable-shm=yes", "--log-target=stderr"});
    if (!m_server.waitForStarted(5000))
        return;
    m_running = waitFor([&] { return QFile::exists(d + "/native") && pactl({"info"}); }, 10000);
}

namespace {

SoundServer *sharedServer = nullptr;

class SharedServerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete sharedServer;
        sharedServer = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SharedServerEnvironment);

} // namespace

SoundServer &SoundServer::shared()
{
    if (!sharedServer)
        sharedServer = new SoundServer;
    return *sharedServer;
}

SoundServer::~SoundServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

bool SoundServer::pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int SoundServer::loadModule(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList{"load-module"} + args);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const int index = p.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? index : -1;
}

bool SoundServer::play(const QString &file, const QString &sink)
{
    QProcess p;
    p.start(QStringLiteral("paplay"), {"--device=" + sink, file});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

bool SoundServer::speak(const QString &voice, const QString &text, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {"-v", voice, "-w", file, text});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

} // namespace dunmar::test
