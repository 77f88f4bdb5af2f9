// The one naming rule of "dunmar-files": every reader and writer of an
// attachment's copies goes through these and openedCopyBeside (ChatOpenedCopy.cpp).
#include "messenger/ChatAttachmentFiles.h"

#include "cloud/DunmarCloud.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace dunmar::chatfiles {

std::optional<QString> storedCopyPath(const QString &key)
{
    if (key.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty())
        return std::nullopt;
    const QString path = DunmarCloud::cachedFilePath(key);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> openedCopyPath(const QString &key, const QString &name)
{
    const auto stored = storedCopyPath(key);
    if (!stored)
        return std::nullopt;
    const QString opened = openedCopyBeside(*stored, name);
    if (opened.isEmpty())
        return std::nullopt;
    return opened;
}

} // namespace dunmar::chatfiles
