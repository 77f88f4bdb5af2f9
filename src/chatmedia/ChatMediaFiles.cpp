#include "chatmedia/ChatMediaFiles.h"

#include "chatmedia/VoiceDigest.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatAttachmentFiles.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace dunmar::chatmedia {

namespace {

const QStringList &scratchPrefixes()
{
    static const QStringList prefixes{QStringLiteral("photo-"),  QStringLiteral("video-"),
                                      QStringLiteral("voice-"),  QStringLiteral("circle-"),
                                      QStringLiteral("sealed-"), QStringLiteral("chat-import-")};
    return prefixes;
}

// Deletes the files of folder that keep says yes to; an unreadable date counts
// as the distant past.
template <class Keep>
int removeOlder(const QString &folder, Keep &&doomed)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QDateTime modified = entry.lastModified();
        if (doomed(entry.fileName(), modified.isValid() ? modified : QDateTime::fromSecsSinceEpoch(0))
            && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

QFuture<int> startSweep(const QDateTime &openedCutoff, const QDateTime &digestCutoff)
{
    const QDateTime now = Clock::instance().now();
    QThreadPool *pool = QThreadPool::globalInstance();
    return QtConcurrent::run(pool, [openedCutoff, digestCutoff, now] {
        // A shared worker: its priority is lowered for the sweep alone.
        QThread *worker = QThread::currentThread();
        const QThread::Priority before = worker->priority();
        worker->setPriority(QThread::LowPriority);
        const int removed = sweepChatMediaTask(openedCutoff, digestCutoff, now);
        worker->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
        return removed;
    });
}

} // namespace

void storeOpenedCopy(const QString &source, const QString &key, const QString &name)
{
    Paths::ensureDir(DunmarCloud::filesDir(), true);
    const auto opened = chatfiles::openedCopyPath(key, name);
    if (!opened)
        return;
    QFile::remove(*opened);
    if (QFile::copy(source, *opened) && !QFile::setPermissions(*opened, privateFile))
        QFile::remove(*opened);
}

void removeCachedAttachmentFiles(const QList<cloud::Attach> &attachments)
{
    for (const cloud::Attach &attach : attachments) {
        const auto stored = chatfiles::storedCopyPath(attach.key);
        if (!stored)
            continue;
        QFile::remove(*stored);
        if (const QString opened = chatfiles::openedCopyBeside(*stored, attach.name); !opened.isEmpty())
            QFile::remove(opened);
    }
}

void removeTemporaryMediaFile(const QString &path)
{
    const QString folder = QFileInfo(Paths::scratchDir()).canonicalFilePath();
    const QFileInfo file(path);
    const QString where = file.canonicalFilePath();
    if (folder.isEmpty() || where.isEmpty() || !file.isFile())
        return;
    if (where.startsWith(folder + QLatin1Char('/')))
        QFile::remove(where);
}

int sweepChatMediaTask(const QDateTime &openedCutoff, const QDateTime &digestCutoff, const QDateTime &now)
{
    int removed = removeOlder(DunmarCloud::filesDir(), [&](const QString &name, const QDateTime &modified) {
        return name.contains(QLatin1String(".open.")) && modified < openedCutoff;
    });
    removed += removeOlder(VoiceDigest::folder(), [&](const QString &, const QDateTime &modified) {
        return modified < digestCutoff;
    });
    const QDateTime scratchCutoff = now.addSecs(-scratchLifeSeconds);
    removed += removeOlder(Paths::scratchDir(), [&](const QString &name, const QDateTime &modified) {
        return modified < scratchCutoff && std::any_of(scratchPrefixes().begin(), scratchPrefixes().end(),
                                                       [&](const QString &p) { return name.startsWith(p); });
    });
    return removed;
}

QFuture<int> sweepChatMediaFiles()
{
    const QDateTime now = Clock::instance().now();
    return startSweep(now.addSecs(-openedCopyLifeSeconds), now.addSecs(-digestLifeSeconds));
}

QFuture<int> purgeChatMediaFiles()
{
    // The records' memory goes first, on this thread, so nothing the files
    // held is given out after the purge.
    VoiceDigest::shared()->purge();
    const QDateTime future = QDateTime(QDate(9999, 12, 31), QTime(0, 0), QTimeZone::utc());
    return startSweep(future, future);
}

} // namespace dunmar::chatmedia
