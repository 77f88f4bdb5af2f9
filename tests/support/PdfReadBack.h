#pragma once

#include <QString>

namespace dunmar::test {

// The text of a PDF as pdftotext reads it, laid out as on the page (UTF-8).
QString pdfText(const QString &path);
// What pdfinfo says of a PDF: its title, maker, page size and count.
QString pdfInfo(const QString &path);

} // namespace dunmar::test
