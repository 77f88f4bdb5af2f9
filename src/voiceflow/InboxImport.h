#pragma once

#include <QString>

#include <qcorotask.h>

namespace dunmar {

class VoiceFlow;

// Whether the folder holds a file to import: a regular file whose name does
// not start with ".".
bool hasInboxFile(const QString &folder);

// Imports the first such file (in name order) as a call, analysed at once
// when `analyse`, else stored waiting for analysis. The file is deleted
// only once its sound is in the meetings folder; a busy flow leaves it; one
// that cannot be read is set aside as ".<name>.unreadable" (skipped later)
// with a diagnostics line.
QCoro::Task<> importFromInbox(VoiceFlow &flow, QString folder, bool analyse = true);

} // namespace dunmar
