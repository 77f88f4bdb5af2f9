#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The Russian number words the phrase readers share: one to twenty and
// thirty, with their feminine, neuter and accusative forms ("одна", "одну",
// "две"). Matched as whole lower-case words.
namespace dunmar::phrase {

std::optional<int> russianNumberWord(const QString &word);

// The number a run of words opens with: a word of the table, unless it is a
// ten that a further number word follows («двадцать пять», «тридцать первого»),
// a count the table lacks, which gives none.
std::optional<int> russianNumberAt(const QStringList &words, qsizetype at);

} // namespace dunmar::phrase
