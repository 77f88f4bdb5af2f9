#pragma once

#include <QString>
#include <QStringView>

namespace dunmar {

// User-perceived characters (grapheme clusters).
qsizetype graphemeCount(QStringView text);
// The first `count` user-perceived characters of the text.
QString leftGraphemes(const QString &text, qsizetype count);

} // namespace dunmar
