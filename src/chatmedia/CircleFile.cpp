#include "chatmedia/CircleFile.h"

#include "platform/Paths.h"

#include <QUuid>

namespace dunmar::chatmedia {

QString createCircleFile()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return Paths::createNamedScratchFile(QStringLiteral("circle-") + uuid + QStringLiteral(".mp4"));
}

} // namespace dunmar::chatmedia
