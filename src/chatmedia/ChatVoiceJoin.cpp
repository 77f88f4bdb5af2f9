#include "chatmedia/ChatVoiceJoin.h"

#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/VoiceFile.h"
#include "platform/media/AudioJoin.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

namespace dunmar::chatmedia {

QCoro::Task<std::optional<QString>> joinVoiceSegments(QStringList segments)
{
    QFuture<QString> work = QtConcurrent::run([segments] {
        const QString output = createVoiceFile();
        if (output.isEmpty())
            return QString();
        if (joinAudioFiles(segments, output) > 0)
            return output;
        removeTemporaryMediaFile(output);
        return QString();
    });
    co_await qCoro(work).waitForFinished();
    const QString joined = work.result();
    if (joined.isEmpty())
        co_return std::nullopt;
    co_return joined;
}

} // namespace dunmar::chatmedia
