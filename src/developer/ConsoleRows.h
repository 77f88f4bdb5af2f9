#pragma once

#include "computer/ComputerRecords.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

namespace dunmar::developer {

// The job cards as the console's list shows them, one map per job keyed by
// its "id": the task, the status word and its kind, the time, the answer and
// whether it may be copied or stopped. Only jobs of `computer` (and jobs that
// name none) when it is not empty; a repeated id keeps its first job. Made off
// the main thread.
struct JobRows {
    QList<QVariantMap> rows;
    QStringList keys;
};
JobRows jobRows(const QList<computer::ComputerJob> &jobs, const QString &computer, const QDateTime &now,
                const QTimeZone &zone);
// How new rows differ from the ones shown: with the same ids in the same
// order, only the rows whose data changed; else the list is applied whole
// (as the smallest run of row changes).
struct RowChanges {
    JobRows rows;
    bool sameKeys = false;
    QList<qsizetype> changed;
};
RowChanges rowChanges(JobRows rows, const QList<QVariantMap> &shown);

// The kind of a status for its symbol: "done", "failed", "running" or "waiting".
QString statusKind(const QString &status);
// A job may be stopped while it waits or runs.
bool stoppable(const QString &status);
// "H:mm" today, "d MMM, H:mm" on another day, in the zone.
QString jobTime(const QDateTime &at, const QDateTime &now, const QTimeZone &zone);

// The stored "devFolderMap": a JSON object of computer id to folder. Anything
// else, and entries that are not texts, read as none.
QMap<QString, QString> readFolderMap(const QString &text);
QString writeFolderMap(const QMap<QString, QString> &map);
// The folder a computer's tasks go to: its stored choice when the computer
// still offers that folder; the computer with no id (the one-computer form)
// takes "devFolder". Empty for none.
QString chosenFolder(const computer::Computer &c, const QMap<QString, QString> &map, const QString &legacy);

// The stored "devQuickOwn": a JSON array of texts; anything else reads as
// none, entries are trimmed, empty and repeated ones dropped.
QStringList readQuick(const QString &text);
QString writeQuick(const QStringList &quick);
// The quick commands every console offers before the user's own.
QStringList builtInQuick();
// The longest own quick command kept, in user-perceived characters.
inline constexpr qsizetype quickLimit = 200;

// The re-key action's label for a computer.
QString rekeyLabel(const computer::Computer &c);

} // namespace dunmar::developer
