#pragma once

#include "meetings/Meeting.h"

#include <optional>

namespace dunmar {

// Writes the minutes of a meeting as an A4 PDF (header, summary, decisions,
// the plan by stages, open questions, a numbered footer on every page) into a
// fresh folder of its own under the private scratch folder's "minutes", so
// that no later export overwrites a file still being saved or mailed; the
// file is 0600. Returns its path; none when writing fails.
std::optional<QString> minutesPDF(const Meeting &meeting);

// The file name the minutes get: "Протокол — <title>.pdf", the title cut to 60
// user-perceived characters (fewer when the name would pass 255 bytes), "/"
// and control characters (NUL among them) replaced by "-".
QString minutesFileName(const QString &title);

// Where the exports go: "<scratch>/minutes".
QString minutesFolder();
// Removes the export folders older than a day; returns how many went.
int pruneMinutesExports();

} // namespace dunmar
