#pragma once

#include "cloud/CloudRecords.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

// The messenger's side of the attachment cache "dunmar-files" and of the
// scratch media: copies kept after a send, copies of deleted messages
// released, scratch files thrown away, and the sweep of old opened copies,
// voice-digest records and scratch media. Names come from chatfiles' one rule.
namespace dunmar::chatmedia {

// Copies source to the opened-copy name of key and name, over what was there.
// Best effort: a failed copy leaves no opened copy. Blocking; run it on a worker.
void storeOpenedCopy(const QString &source, const QString &key, const QString &name);
// Deletes the stored and the opened copy of each attachment.
void removeCachedAttachmentFiles(const QList<cloud::Attach> &attachments);
// Deletes the file when it lies inside the private scratch folder; any other
// path, and the folder itself, is left alone.
void removeTemporaryMediaFile(const QString &path);

// Starts the sweep on a worker: opened copies older than a day, voice-digest
// records older than seven days, scratch media older than a day. Returns at
// once; the future gives how many files went.
QFuture<int> sweepChatMediaFiles();
// The same with every opened copy and every voice-digest record, whose memory
// copies are forgotten at once; scratch media still by the day. For a change
// of the signed-in account. Main thread.
QFuture<int> purgeChatMediaFiles();

// The sweep's body, given its cut-offs; blocking. Returns how many entries it deleted.
int sweepChatMediaTask(const QDateTime &openedCutoff, const QDateTime &digestCutoff, const QDateTime &now);

inline constexpr qint64 openedCopyLifeSeconds = 86400;
inline constexpr qint64 digestLifeSeconds = 7 * 86400;
inline constexpr qint64 scratchLifeSeconds = 86400;

} // namespace dunmar::chatmedia
