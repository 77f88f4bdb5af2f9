// The one naming rule of "dunmar-files": every reader and writer of an
// attachment's copies goes through these three.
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

QString openedCopyBeside(const QString &storedPath, const QString &name)
{
    static const QRegularExpression plainExtension(QStringLiteral(R"(^[A-Za-z0-9]{1,8}$)"));
    const QFileInfo stored(storedPath);
    const QString file = stored.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? file.left(dot) : file;
    const qsizetype nameDot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = nameDot >= 0 ? name.mid(nameDot + 1) : QString();
    extension = plainExtension.match(extension).hasMatch() ? extension.toLower() : QStringLiteral("bin");
    return Paths::safeChild(stored.path(), base + QStringLiteral(".open.") + extension);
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
