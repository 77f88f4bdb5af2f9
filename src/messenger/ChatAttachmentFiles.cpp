#include "messenger/ChatAttachmentFiles.h"

#include "cloud/DunmarCloud.h"
#include "messenger/ChatCrypto.h"
#include "messenger/PrefetchSlots.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

#include <qcorofuture.h>

#include <cmath>

namespace dunmar::chatfiles {

namespace {

using Result = std::optional<QString>;

// Downloads under way, by attachment key; every caller awaits the same future.
QHash<QString, QFuture<Result>> &downloads()
{
    static QHash<QString, QFuture<Result>> running;
    return running;
}

PrefetchSlots &slots()
{
    static PrefetchSlots shared(prefetchSlots);
    return shared;
}

QCache<QString, QImage> &thumbnails()
{
    static QCache<QString, QImage> cache(thumbnailCacheBytes);
    return cache;
}

bool hasKey(const cloud::Attach &attach)
{
    return !attach.key.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty();
}

QCoro::Task<Result> download(cloud::Attach attach, QPointer<DunmarCloud> cloud)
{
    if (!cloud)
        co_return std::nullopt;
    const auto stored = co_await cloud->fetchFile(attach.key);
    if (!stored)
        co_return std::nullopt;
    if (!attach.secret)
        co_return stored;
    const QString sealed = *stored;
    const QByteArray key = *attach.secret;
    const QString name = attach.name;
    QFuture<Result> opening =
        QtConcurrent::run([sealed, key, name] { return ChatCrypto::openChatFile(sealed, key, name); });
    co_await opening;
    const Result opened = opening.result();
    // A blob that does not open is no use on disk: the next request downloads again.
    if (!opened)
        QFile::remove(sealed);
    co_return opened;
}

} // namespace

std::optional<QString> chatAttachmentFileURL(const cloud::Attach &attach)
{
    const auto path = attach.secret ? openedCopyPath(attach.key, attach.name) : storedCopyPath(attach.key);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    return path;
}

QCoro::Task<std::optional<QString>> fetchAttachmentFile(cloud::Attach attach, DunmarCloud *cloud)
{
    if (const auto ready = chatAttachmentFileURL(attach))
        co_return ready;
    if (!hasKey(attach))
        co_return std::nullopt;
    const QString key = attach.key;
    if (const auto it = downloads().constFind(key); it != downloads().constEnd()) {
        QFuture<Result> joined = *it;
        co_await joined;
        co_return joined.resultCount() > 0 ? joined.result() : std::nullopt;
    }
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    downloads().insert(key, promise->future());
    const Result result = co_await download(attach, QPointer<DunmarCloud>(cloud));
    downloads().remove(key);
    promise->addResult(result);
    promise->finish();
    co_return result;
}

QCoro::Task<std::optional<QString>> prefetch(cloud::Attach attach, DunmarCloud *cloud,
                                             std::shared_ptr<std::atomic_bool> cancelled)
{
    if (const auto ready = chatAttachmentFileURL(attach))
        co_return ready;
    QPointer<DunmarCloud> client(cloud);
    if (!co_await slots().acquire(cancelled))
        co_return std::nullopt;
    const Result result = co_await fetchAttachmentFile(attach, client.data());
    slots().release();
    co_return result;
}

QCoro::Task<std::optional<QImage>> loadThumbnail(QString path, QString key, double maxPixels)
{
    if (const QImage *cached = thumbnails().object(key))
        co_return *cached;
    QFuture<std::optional<QImage>> making =
        QtConcurrent::run([path, maxPixels] { return makeThumbnail(path, maxPixels); });
    co_await making;
    const std::optional<QImage> image = making.result();
    if (image)
        thumbnails().insert(key, new QImage(*image), imageCacheCost(*image));
    co_return image;
}

qint64 imageCacheCost(const QImage &image)
{
    if (!image.isNull())
        return qint64(image.bytesPerLine()) * image.height();
    return imageCacheCost(QSizeF(image.size()));
}

qint64 imageCacheCost(const QSizeF &points)
{
    return qint64(points.width() * points.height() * 4.0);
}

} // namespace dunmar::chatfiles
