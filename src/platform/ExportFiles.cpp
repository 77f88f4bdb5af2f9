#include "platform/ExportFiles.h"

#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunmar::Exports {

namespace {

void noteExportFailure(QString *why, const QString &step)
{
    if (why)
        *why = step;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString folderOf(const QString &kind)
{
    return QDir(Paths::scratchDir()).filePath(kind);
}

int pruneOlderThanADay(const QString &kind)
{
    const QDateTime dayAgo = Clock::instance().now().addDays(-1);
    int removed = 0;
    const QFileInfoList folders =
        QDir(folderOf(kind)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        if (folder.lastModified() < dayAgo && QDir(folder.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString fileNameFor(const QString &pattern, const QString &text, qsizetype maxGraphemes)
{
    for (qsizetype count = maxGraphemes;; --count) {
        QString cut = leftGraphemes(text, count);
        for (QChar &c : cut) {
            if (c == u'/' || c.category() == QChar::Other_Control)
                c = u'-';
        }
        const QString name = pattern.arg(cut);
        if (count <= 0 || name.toUtf8().size() <= 255)
            return name;
    }
}

std::optional<QString> writeFresh(const QString &kind, const QString &name, const std::function<bool(QFile &)> &write,
                                  QString *why)
{
    const QString root = folderOf(kind);
    if (!Paths::ensureDir(Paths::scratchDir(), true) || !Paths::ensureDir(root, true)) {
        noteExportFailure(why, QStringLiteral("папка не создана: ") + root);
        return std::nullopt;
    }
    // A fresh folder for every export.
    QString folder;
    for (int attempt = 0; attempt < 8 && folder.isEmpty(); ++attempt) {
        const QString candidate =
            Paths::safeChild(root, QString::number(QRandomGenerator::global()->generate64(), 36));
        if (!candidate.isEmpty() && ::mkdir(QFile::encodeName(candidate).constData(), S_IRWXU) == 0)
            folder = candidate;
    }
    if (folder.isEmpty()) {
        noteExportFailure(why, QStringLiteral("папка не создана: ") + systemError());
        return std::nullopt;
    }
    // What a failed export leaves goes with its folder.
    bool written = false;
    const auto cleanUp = qScopeGuard([&] {
        if (!written)
            QDir(folder).removeRecursively();
    });
    const QString path = Paths::safeChild(folder, name);
    if (path.isEmpty()) {
        noteExportFailure(why, QStringLiteral("имя файла не годится"));
        return std::nullopt;
    }
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        noteExportFailure(why, QStringLiteral("файл не создан: ") + systemError());
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        noteExportFailure(why, QStringLiteral("файл не открыт"));
        return std::nullopt;
    }
    if (!write(file)) {
        noteExportFailure(why, QStringLiteral("не записан"));
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        noteExportFailure(why, QStringLiteral("не записан: ") + file.errorString());
        return std::nullopt;
    }
    file.close();
    written = true;
    return path;
}

} // namespace dunmar::Exports
