#pragma once

#include "cloud/CloudRecords.h"

#include <QImage>
#include <QImageReader>
#include <QSizeF>
#include <QString>

#include <qcorotask.h>

#include <atomic>
#include <memory>
#include <optional>

namespace dunmar {
class DunmarCloud;
}

// Ready local files of chat attachments: each key is downloaded once however
// many views ask at a time, a sealed file is opened with its key on a worker,
// prefetches share three download slots, and thumbnails are decoded on a
// worker into one memory cache of 40 MiB. Main thread only.
namespace dunmar::chatfiles {

// The copy as the back end stores it: "dunmar-files/<SHA-256 of the key>"
// with a plain extension kept; none for a key without a non-empty piece.
std::optional<QString> storedCopyPath(const QString &key);
// The opened copy beside a stored copy: its name without the last extension,
// ".open.", then the display name's extension when it is 1 to 8 letters or
// digits (lower-cased), else "bin".
QString openedCopyBeside(const QString &storedPath, const QString &name);
// storedCopyPath and openedCopyBeside together.
std::optional<QString> openedCopyPath(const QString &key, const QString &name);

// The ready file already on disk: the opened copy of a sealed attachment, the
// stored copy of a plain one; none otherwise.
std::optional<QString> chatAttachmentFileURL(const cloud::Attach &attach);

QCoro::Task<std::optional<QString>> fetchAttachmentFile(cloud::Attach attach, DunmarCloud *cloud);
// As fetchAttachmentFile, after taking one of three download slots. A prefetch
// cancelled while it waits for a slot passes the slot on and gives nothing.
QCoro::Task<std::optional<QString>> prefetch(cloud::Attach attach, DunmarCloud *cloud,
                                             std::shared_ptr<std::atomic_bool> cancelled = {});

// An upright image whose longer side is at most maxPixels, from the cache
// under key or decoded on a worker; none for a file that is no image or whose
// decoding would pass the reader's allocation limit.
QCoro::Task<std::optional<QImage>> loadThumbnail(QString path, QString key, double maxPixels);
// The decoding behind it; blocking.
std::optional<QImage> makeThumbnail(const QString &path, double maxPixels);
// Bitmap bytes; without a bitmap, width × height × 4.
qint64 imageCacheCost(const QImage &image);
// A picture known only by its size in points: width × height × 4.
qint64 imageCacheCost(const QSizeF &points);

// Whether a reader decodes a photo format. Documents and drawings (PDF, SVG)
// that Qt's image plug-ins also read are no pictures of a chat.
bool readsPicture(const QImageReader &reader);

inline constexpr int prefetchSlots = 3;
inline constexpr qint64 thumbnailCacheBytes = 40ll << 20;
inline constexpr int imageAllocationLimitMiB = 128;

} // namespace dunmar::chatfiles
