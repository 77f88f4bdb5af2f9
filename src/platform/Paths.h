#pragma once

#include <QString>

namespace dunmar::Paths {

// Roots. With DUNMAR_HOME set, both live under that one folder
// ("<home>/data", "<home>/cache"); otherwise they are the user's
// generic data and cache locations.
QString dataRoot();
QString cacheRoot();

// "<data root>/Dunmar": the program's own files ("tasks.json", "diag.log", ...).
QString supportDir();
// "<cache root>/Dunmar": recordings, downloaded files and other caches.
QString cacheDir();
// The shared group folder: the group settings suite and "Inbox/".
QString groupDir();
QString inboxDir();
// Where the settings suites are kept, one JSON file each.
QString preferencesDir();
// The file whose lock makes one program the home's only writer.
QString homeLockPath();

// A private 0700 folder under the cache folder for scratch media.
QString scratchDir();
// Creates an empty 0600 file "<prefix><random><suffix>" in the scratch folder
// and returns its path, or an empty string when that fails.
QString createScratchFile(const QString &prefix, const QString &suffix);
// The same under a name of the caller's (a plain file name, not yet taken).
QString createNamedScratchFile(const QString &name);

// Joins a name from outside under a folder. The name must be a plain file name
// (no separators, not "." or ".."); returns an empty string otherwise.
QString safeChild(const QString &folder, const QString &name);

// Creates a folder with its parents and, when given, sets its permissions.
bool ensureDir(const QString &path, bool privateToUser = false);

} // namespace dunmar::Paths
