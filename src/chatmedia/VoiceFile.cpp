#include "chatmedia/VoiceFile.h"

#include "platform/Paths.h"

#include <QUuid>

namespace dunmar::chatmedia {

QString createVoiceFile()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return Paths::createNamedScratchFile(QStringLiteral("voice-") + uuid + QStringLiteral(".m4a"));
}

} // namespace dunmar::chatmedia
