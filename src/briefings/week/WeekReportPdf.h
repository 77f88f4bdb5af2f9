#pragma once

#include "briefings/week/WeekReport.h"

#include <QString>

#include <optional>

class QPdfWriter;

namespace dunmar::WeekReport {

// Draws the whole report on A4 pages of 595 × 842 pt into an open writer:
// header, the four tiles, the summary and focus when given, people, done and
// overdue lists, a numbered footer on every page. False when the painter
// cannot start.
bool drawPDF(QPdfWriter &writer, const WeekData &data, const std::optional<Summary> &summary);

// "Отчёт недели — <range>.pdf", "/" and control characters replaced by "-".
QString pdfFileName(const QString &range);

// Writes the report into a fresh private folder under the scratch folder's
// "week-report" (0700, the file 0600, created exclusively). Returns the
// file's path; none when writing fails (a diagnostics line says why).
std::optional<QString> writePDF(const WeekData &data, const std::optional<Summary> &summary);

// "<scratch>/week-report".
QString weekExportsFolder();
// Removes week exports older than a day; returns how many went.
int pruneWeekExports();

} // namespace dunmar::WeekReport
