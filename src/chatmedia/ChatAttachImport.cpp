#include "chatmedia/ChatAttachImport.h"

#include "kit/UiText.h"
#include "messenger/ChatAttachmentFiles.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <atomic>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

namespace dunmar::chatmedia {

PickedKind pickedMediaKind(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return type.name().startsWith(QLatin1String("video/")) ? PickedKind::Video : PickedKind::Photo;
}

QStringList photoPickerFilters()
{
    QStringList patterns;
    for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
        const QString name = type.name();
        if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("video/")))
            for (const QString &glob : type.globPatterns())
                if (!patterns.contains(glob))
                    patterns.append(glob);
    }
    patterns.sort();
    return {uiText("Фото и видео") + QStringLiteral(" (") + patterns.join(u' ') + u')'};
}

QString importedName(PickedKind kind, const QString &source)
{
    switch (kind) {
    case PickedKind::Photo:
        return uiText("Фото.jpg");
    case PickedKind::Video:
        return uiText("Видео.mov");
    case PickedKind::File:
        break;
    }
    return QFileInfo(source).fileName();
}

std::optional<ImportedFile> importPhoto(const QString &source)
{
    QImageReader reader(source);
    if (!chatfiles::readsPicture(reader))
        return std::nullopt;
    reader.setAutoTransform(true);
    reader.setAllocationLimit(photoAllocationLimitMiB);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QString path = Paths::createScratchFile(QStringLiteral("photo-"), QStringLiteral(".jpg"));
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    bool written = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QImageWriter writer(&file, "jpeg");
        writer.setQuality(photoJpegQuality);
        written = writer.write(image) && file.flush();
        file.close();
    }
    if (!written) {
        QFile::remove(path);
        return std::nullopt;
    }
    return ImportedFile{path, 0, image.width(), image.height()};
}

bool copyStreamed(const QString &from, const QString &to, const ImportProgress &progress)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 total = in.size();
    QByteArray block(importBlockBytes, Qt::Uninitialized);
    qint64 done = 0;
    if (progress)
        progress(0);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            break;
        if (n == 0) {
            if (progress)
                progress(1);
            return out.flush();
        }
        if (out.write(block.constData(), n) != n)
            break;
        done += n;
        if (progress && total > 0)
            progress(double(done) / double(total));
    }
    out.resize(0);
    return false;
}

namespace {

std::optional<ImportedFile> copiedInto(const QString &source, const QString &path, const ImportProgress &progress)
{
    if (path.isEmpty())
        return std::nullopt;
    if (!copyStreamed(source, path, progress)) {
        QFile::remove(path);
        return std::nullopt;
    }
    return ImportedFile{path};
}

} // namespace

std::optional<ImportedFile> importVideo(const QString &source, const ImportProgress &progress)
{
    auto copy = copiedInto(source, Paths::createScratchFile(QStringLiteral("video-"), QStringLiteral(".mov")), progress);
    if (copy)
        copy->duration = videoDuration(copy->path);
    return copy;
}

std::optional<ImportedFile> importFile(const QString &source, const ImportProgress &progress)
{
    const QString folder = Paths::safeChild(
        Paths::scratchDir(), QStringLiteral("chat-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (folder.isEmpty() || ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0)
        return std::nullopt;
    const QString path = Paths::safeChild(folder, QFileInfo(source).fileName());
    QFile target(path);
    if (path.isEmpty() || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QDir(folder).removeRecursively();
        return std::nullopt;
    }
    target.close();
    auto copy = copiedInto(source, path, progress);
    if (!copy)
        QDir(folder).removeRecursively();
    return copy;
}

void removeImportFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isDir() && !folder.isSymLink() && folder.fileName().startsWith(QLatin1String("chat-import-"))
        && folder.absolutePath() == QDir(Paths::scratchDir()).absolutePath())
        QDir().rmdir(folder.absoluteFilePath());
}

double videoDuration(const QString &path)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return 0;
    double seconds = 0;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
        seconds = double(format->duration) / AV_TIME_BASE;
    avformat_close_input(&format);
    return seconds;
}

QCoro::Task<std::optional<ImportedFile>> importOnWorker(PickedKind kind, QString source, QObject *context,
                                                        std::function<void(double)> progress)
{
    QPointer<QObject> target(context);
    auto reported = std::make_shared<std::atomic<int>>(-1);
    QObject *home = QCoreApplication::instance(); // lives on the context's thread, and longer
    ImportProgress onWorker = [home, target, reported, progress](double fraction) {
        const int step = int(fraction * 100);
        if (!progress || reported->exchange(step) == step)
            return;
        QMetaObject::invokeMethod(home, [target, progress, fraction] {
            if (target)
                progress(fraction);
        }, Qt::QueuedConnection);
    };
    QFuture<std::optional<ImportedFile>> work = QtConcurrent::run([kind, source, onWorker] {
        switch (kind) {
        case PickedKind::Photo:
            return importPhoto(source);
        case PickedKind::Video:
            return importVideo(source, onWorker);
        case PickedKind::File:
            break;
        }
        return importFile(source, onWorker);
    });
    // Awaited apart from taking the result (g++ 12 and class-type results of a co_await).
    co_await qCoro(work).waitForFinished();
    co_return work.result();
}

} // namespace dunmar::chatmedia
