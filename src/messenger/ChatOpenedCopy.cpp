// The opened copy's name beside a stored copy: the naming rule's part that
// needs no back end.
#include "messenger/ChatAttachmentFiles.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace dunmar::chatfiles {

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

} // namespace dunmar::chatfiles
