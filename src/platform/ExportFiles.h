#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFile;

namespace dunmar::Exports {

// Where the exports of one kind go: "<scratch>/<kind>".
QString folderOf(const QString &kind);

// Removes the export folders of a kind older than a day; returns how many went.
int pruneOlderThanADay(const QString &kind);

// A file name from a text from outside: "/" and control characters (NUL
// among them) replaced by "-", the text cut to `maxGraphemes` user-perceived
// characters (fewer when the name would pass 255 bytes). `pattern` holds
// "%1" where the text goes, e.g. "Протокол — %1.pdf".
QString fileNameFor(const QString &pattern, const QString &text, qsizetype maxGraphemes);

// Writes one export: a fresh 0700 folder of its own under folderOf(kind), so
// that no later export overwrites a file still being saved or mailed; in it
// `name` (checked as a plain file name) created exclusively, 0600, handed to
// `write`. Returns the file's path; none when any step or `write` fails, and
// then the folder goes. `why`, when given, names the failed step.
std::optional<QString> writeFresh(const QString &kind, const QString &name, const std::function<bool(QFile &)> &write,
                                  QString *why = nullptr);

} // namespace dunmar::Exports
