#include "support/TestSupport.h"

#include "platform/JsonFileWriter.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>

namespace dunmar::test {

ScopedHome::ScopedHome() : m_previous(qgetenv("DUNMAR_HOME"))
{
    qputenv("DUNMAR_HOME", QFile::encodeName(m_dir.path()));
    SettingsSuite::resetShared();
}

ScopedHome::~ScopedHome()
{
    qputenv("DUNMAR_HOME", m_previous);
    SettingsSuite::resetShared();
    JsonFileWriter::flushAll(); // nothing is written into the folder once it is gone
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

double timeScale()
{
    static const double scale = std::max(1.0, qEnvironmentVariable("DUNMAR_JOURNEY_SCALE").toDouble());
    return scale;
}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(qint64(timeoutMs * timeScale()));
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void pause(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace dunmar::test
