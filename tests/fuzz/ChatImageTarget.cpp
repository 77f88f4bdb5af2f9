#include "FuzzTargets.h"

#include "messenger/ChatAttachmentFiles.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryFile>

namespace dunmar::fuzz {

// An image file from a peer made into a thumbnail: what decodes is no longer
// than asked on either side, and its file's announced bitmap fits the limit.
int chatImage(const std::uint8_t *data, std::size_t size)
{
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const auto image = chatfiles::makeThumbnail(file.fileName(), 48);
    if (!image)
        return 0;
    FUZZ_CHECK(!image->isNull());
    FUZZ_CHECK(image->width() >= 1 && image->height() >= 1);
    FUZZ_CHECK(std::max(image->width(), image->height()) <= 48);
    const QSize announced = QImageReader(file.fileName()).size();
    FUZZ_CHECK(!announced.isValid()
               || qint64(announced.width()) * announced.height() * 4
                      <= qint64(chatfiles::imageAllocationLimitMiB) << 20);
    return 1;
}

} // namespace dunmar::fuzz
