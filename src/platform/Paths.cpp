#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunmar::Paths {

namespace {
QString home()
{
    return qEnvironmentVariable("DUNMAR_HOME");
}
} // namespace

QString dataRoot()
{
    const QString h = home();
    if (!h.isEmpty())
        return QDir(h).filePath(QStringLiteral("data"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString cacheRoot()
{
    const QString h = home();
    if (!h.isEmpty())
        return QDir(h).filePath(QStringLiteral("cache"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString supportDir()
{
    return QDir(dataRoot()).filePath(QStringLiteral("Dunmar"));
}

QString cacheDir()
{
    return QDir(cacheRoot()).filePath(QStringLiteral("Dunmar"));
}

QString groupDir()
{
    return QDir(supportDir()).filePath(QStringLiteral("group.ru.talvek.dunmar"));
}

QString inboxDir()
{
    return QDir(groupDir()).filePath(QStringLiteral("Inbox"));
}

QString preferencesDir()
{
    return QDir(supportDir()).filePath(QStringLiteral("Preferences"));
}

QString homeLockPath()
{
    return QDir(supportDir()).filePath(QStringLiteral("home.lock"));
}

bool ensureDir(const QString &path, bool privateToUser)
{
    if (!QDir().mkpath(path))
        return false;
    if (privateToUser)
        return ::chmod(QFile::encodeName(path).constData(), S_IRWXU) == 0;
    return true;
}

QString scratchDir()
{
    const QString dir = QDir(cacheDir()).filePath(QStringLiteral("scratch"));
    ensureDir(dir, true);
    return dir;
}

namespace {

enum class Created { Yes, Taken, Refused };

Created createPrivateFile(const QString &dir, const QString &name, QString *path)
{
    *path = safeChild(dir, name);
    if (path->isEmpty())
        return Created::Refused;
    const int fd = ::open(QFile::encodeName(*path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return Created::Taken;
    ::close(fd);
    return Created::Yes;
}

} // namespace

QString createScratchFile(const QString &prefix, const QString &suffix)
{
    const QString dir = scratchDir();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = prefix + QString::number(QRandomGenerator::global()->generate64(), 36) + suffix;
        QString path;
        const Created created = createPrivateFile(dir, name, &path);
        if (created == Created::Yes)
            return path;
        if (created == Created::Refused)
            return {};
    }
    return {};
}

QString createNamedScratchFile(const QString &name)
{
    QString path;
    return createPrivateFile(scratchDir(), name, &path) == Created::Yes ? path : QString();
}

QString safeChild(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!joined.startsWith(base + QLatin1Char('/')))
        return {};
    return joined;
}

} // namespace dunmar::Paths
