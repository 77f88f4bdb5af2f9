// Decoding an attachment's picture into a thumbnail: the formats taken, the
// allocation limit, the scaled size.
#include "messenger/ChatAttachmentFiles.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace dunmar::chatfiles {

bool readsPicture(const QImageReader &reader)
{
    static const QList<QByteArray> formats = {"jpeg", "png", "gif", "webp", "heif", "heic", "bmp",
                                                   "tiff", "ppm", "pgm", "pbm"};
    return formats.contains(reader.format());
}

std::optional<QImage> makeThumbnail(const QString &path, double maxPixels)
{
    QImageReader reader(path);
    if (!readsPicture(reader))
        return std::nullopt;
    reader.setAutoTransform(true);
    reader.setAllocationLimit(imageAllocationLimitMiB);
    const auto fitted = [maxPixels](QSize size) {
        const double longer = std::max(size.width(), size.height());
        if (maxPixels < 1 || longer <= maxPixels)
            return size;
        const double scale = maxPixels / longer;
        return QSize(std::max(1, int(std::lround(size.width() * scale))),
                     std::max(1, int(std::lround(size.height() * scale))));
    };
    const QSize full = reader.size();
    if (full.isValid()) {
        // The full bitmap must fit the limit even when the reader could decode scaled.
        if (full.isEmpty() || qint64(full.width()) * full.height() * 4 > qint64(imageAllocationLimitMiB) << 20)
            return std::nullopt;
        reader.setScaledSize(fitted(full));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A reader that knew no size up front decodes whole, within its limit.
    if (const QSize target = fitted(image.size()); target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace dunmar::chatfiles
