#pragma once

// Scoring a transcript against its true text, for the speech benches.

#include <QString>
#include <QStringList>

namespace dunmar::bench {

// Words for scoring: lower case, «ё» as «е», letters and digits only.
QStringList scoringWords(QString text);
// Word-level edit distance.
int wordEdits(const QStringList &reference, const QStringList &heard);
// This process's resident memory.
double residentMegabytes();

} // namespace dunmar::bench
