#pragma once

#include "meetings/Meeting.h"

#include <optional>

namespace dunmar {

// Writes the minutes of a meeting as an A4 PDF (header, summary, decisions,
// the plan by stages, open questions, a numbered footer on every page) into
// the private scratch folder and returns its path; none when writing fails.
std::optional<QString> minutesPDF(const Meeting &meeting);

// The file name the minutes get: "Протокол — <title>.pdf", the title cut to 60
// characters and made a plain file name.
QString minutesFileName(const QString &title);

} // namespace dunmar
