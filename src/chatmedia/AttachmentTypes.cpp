#include "chatmedia/AttachmentTypes.h"

#include <QMimeDatabase>
#include <QStringList>

namespace dunmar::chatmedia {

QString contentTypeForName(const QString &name)
{
    static const QString fallback = QStringLiteral("application/octet-stream");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return fallback;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return fallback;
    return type.name();
}

} // namespace dunmar::chatmedia

namespace dunmar::chatmedia {

namespace {

bool isOrInherits(const QMimeType &type, const QString &name)
{
    return type.name() == name || type.inherits(name);
}

} // namespace

bool isProgramType(const QString &mimeType)
{
    static const QStringList programs = {
        QStringLiteral("application/octet-stream"),
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-rpm"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/vnd.flatpak"),
        QStringLiteral("application/vnd.flatpak.ref"),
        QStringLiteral("application/vnd.flatpak.repo"),
        QStringLiteral("application/x-php"),
        QStringLiteral("text/vbscript"),
        QStringLiteral("text/tcl"),
    };
    if (mimeType.isEmpty())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid())
        return true;
    for (const QString &program : programs)
        if (program == QLatin1String("application/octet-stream") ? type.name() == program
                                                                   : isOrInherits(type, program))
            return true;
    return false;
}

bool isProgramName(const QString &name)
{
    return isProgramType(contentTypeForName(name));
}

PreviewKind previewKindForType(const QString &mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid())
        return PreviewKind::None;
    const QString name = type.name();
    if (name.startsWith(QLatin1String("image/")))
        return PreviewKind::Image;
    if (isOrInherits(type, QStringLiteral("application/pdf")))
        return PreviewKind::Pdf;
    if (name.startsWith(QLatin1String("audio/")))
        return PreviewKind::Audio;
    if (name.startsWith(QLatin1String("video/")))
        return PreviewKind::Video;
    if (isOrInherits(type, QStringLiteral("text/plain")))
        return PreviewKind::Text;
    return PreviewKind::None;
}

} // namespace dunmar::chatmedia
