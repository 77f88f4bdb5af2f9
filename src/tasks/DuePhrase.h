#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Reading of due phrases: the day a task is due, counted from a moment, as
// the local midnight of that day in the clock's zone. Russian rules first,
// then the English ones. With `strict`, the loose today words alone say nothing.
namespace dunmar {

std::optional<QDateTime> parseDuePhrase(const QString &phrase, const QDateTime &now, bool strict = false);
std::optional<QDateTime> parseEnglishDuePhrase(const QString &phrase, const QDateTime &now, bool strict = false);

// The number a text says: its first run of digits, else its first number
// word (whole words, "пару" for two); none for a count beyond the words.
std::optional<int> russianNumberIn(const QString &text);
// The weekday a Russian word names (1 Sunday … 7 Saturday), by its whole form.
std::optional<int> russianWeekdayOfWord(const QString &word);
std::optional<int> englishNumberIn(const QStringList &words);
std::optional<int> englishMonthNumber(const QString &word);
bool containsWholeWord(const QString &word, const QString &text);

// The words of a phrase: runs of letters, digits and "-".
QStringList phraseWords(const QString &text);

} // namespace dunmar
