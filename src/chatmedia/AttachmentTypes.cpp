#include "chatmedia/AttachmentTypes.h"

#include <QMimeDatabase>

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
