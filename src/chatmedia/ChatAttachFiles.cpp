#include "chatmedia/ChatAttachFiles.h"

#if __has_include("messenger/ChatAttachmentFiles.h")
#include "messenger/ChatAttachmentFiles.h"
#define DUNMAR_CHAT_FILE_CACHE 1
#else
#include "cloud/DunmarCloud.h"
#include "messenger/ChatCrypto.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>
#endif

namespace dunmar::chatmedia {

namespace {

std::optional<ChatAttachFiles> &standardFiles()
{
    static std::optional<ChatAttachFiles> files;
    return files;
}

#ifndef DUNMAR_CHAT_FILE_CACHE
// Until the attachment file cache joins here: the client's own download and
// the sealed file opened beside it, without sharing or slots.
std::optional<QString> readyCopy(const cloud::Attach &attach)
{
    const QString stored = DunmarCloud::cachedFilePath(attach.key);
    if (!attach.secret)
        return QFileInfo(stored).isFile() ? std::optional(stored) : std::nullopt;
    const QFileInfo sealed(stored);
    const QString suffix = QFileInfo(attach.name).suffix();
    const QString opened = sealed.dir().filePath((sealed.suffix().isEmpty() ? sealed.fileName() : sealed.completeBaseName())
                                                 + QStringLiteral(".open.")
                                                 + (suffix.isEmpty() ? QStringLiteral("bin") : suffix));
    return QFileInfo(opened).isFile() ? std::optional(opened) : std::nullopt;
}

QCoro::Task<std::optional<QString>> fetchCopy(cloud::Attach attach, DunmarCloud *cloud)
{
    if (const auto ready = readyCopy(attach))
        co_return ready;
    if (!cloud)
        co_return std::nullopt;
    auto download = cloud->fetchFile(attach.key);
    const auto stored = co_await download;
    if (!stored || !attach.secret)
        co_return stored;
    auto opening = QtConcurrent::run([path = *stored, key = *attach.secret, name = attach.name] {
        return ChatCrypto::openChatFile(path, key, name);
    });
    co_return co_await opening;
}

QCoro::Task<std::optional<QImage>> scaledPicture(QString path, QString, double maxPixels)
{
    auto reading = QtConcurrent::run([path, maxPixels]() -> std::optional<QImage> {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        reader.setAllocationLimit(128);
        const QSize size = reader.size();
        if (size.isEmpty())
            return std::nullopt;
        const double scale = std::min(1.0, maxPixels / std::max(size.width(), size.height()));
        reader.setScaledSize((QSizeF(size) * scale).toSize().expandedTo(QSize(1, 1)));
        const QImage image = reader.read();
        return image.isNull() ? std::nullopt : std::optional(image);
    });
    co_return co_await reading;
}
#endif

} // namespace

ChatAttachFiles ChatAttachFiles::core()
{
    ChatAttachFiles f;
#ifdef DUNMAR_CHAT_FILE_CACHE
    f.onDisk = [](const cloud::Attach &a) { return chatfiles::chatAttachmentFileURL(a); };
    f.fetch = [](cloud::Attach a, DunmarCloud *cloud) { return chatfiles::fetchAttachmentFile(std::move(a), cloud); };
    f.prefetch = [](cloud::Attach a, DunmarCloud *cloud, Cancelled cancelled) {
        return chatfiles::prefetch(std::move(a), cloud, std::move(cancelled));
    };
    f.thumbnail = [](QString path, QString key, double maxPixels) {
        return chatfiles::loadThumbnail(std::move(path), std::move(key), maxPixels);
    };
#else
    f.onDisk = readyCopy;
    f.fetch = fetchCopy;
    f.prefetch = [](cloud::Attach a, DunmarCloud *cloud, Cancelled) { return fetchCopy(std::move(a), cloud); };
    f.thumbnail = scaledPicture;
#endif
    return f;
}

ChatAttachFiles ChatAttachFiles::standard()
{
    return standardFiles() ? *standardFiles() : core();
}

void ChatAttachFiles::setStandard(std::optional<ChatAttachFiles> files)
{
    standardFiles() = std::move(files);
}

} // namespace dunmar::chatmedia
