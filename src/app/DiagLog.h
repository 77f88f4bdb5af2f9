#pragma once

#include <QDateTime>
#include <QString>

namespace dunmar {

// The program's one diagnostics log. Each line goes to the debug log under the
// category "ru.talvek.dunmar.diag" (off unless enabled) and, time-stamped, to
// "Dunmar/diag.log". Never blocks on the disk; callable from any thread.
void diagLog(const QString &text);

// The diagnostics file, computed once.
QString diagLogURL();

// Waits until every queued line is on disk.
void diagLogFlush();

// The file work of one line: appends "<ISO 8601 UTC> <text>\n" and, past
// 512 KiB, keeps the last 256 KiB from its first whole line.
void appendDiagLine(const QString &path, const QString &text, const QDateTime &date);

inline constexpr qint64 diagTrimThreshold = 524288;
inline constexpr qint64 diagKeptTail = 262144;

} // namespace dunmar
