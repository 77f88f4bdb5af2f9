#include "chatmedia/CircleStitch.h"

#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/CircleFile.h"
#include "platform/Log.h"
#include "platform/media/CircleStitch.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

namespace dunmar::chatmedia {

QCoro::Task<CircleStitchResult> stitchCircleTakes(QString first, QStringList rest)
{
    if (rest.isEmpty())
        co_return CircleStitchResult{true, first};
    QFuture<QString> work = QtConcurrent::run([takes = QStringList{first} + rest] {
        const QString output = createCircleFile();
        if (output.isEmpty())
            return QString();
        if (stitchVideoTakes(takes, output))
            return output;
        removeTemporaryMediaFile(output);
        return QString();
    });
    co_await qCoro(work).waitForFinished();
    const QString stitched = work.result();
    if (stitched.isEmpty()) {
        platform::log(QStringLiteral("запись: кружок: куски не склеились"));
        co_return CircleStitchResult{false, QString()};
    }
    for (const QString &take : rest)
        removeTemporaryMediaFile(take);
    co_return CircleStitchResult{true, stitched};
}

} // namespace dunmar::chatmedia
