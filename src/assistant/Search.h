#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// The words of a text worth matching: lower-case runs of letters and digits
// of at least three characters, stop words left out, in text order.
QStringList searchWords(const QString &text);

// How well the words of a query are found in a text, from 0 to 1: a query
// word counts whole when a text word begins with its first four characters,
// half when only the first three agree.
double matchScore(const QString &query, const QString &text);
// The same with the query's words worked out once, for searches of many items.
double matchScore(const QStringList &queryWords, const QString &text);

} // namespace dunmar
