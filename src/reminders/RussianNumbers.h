#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The Russian number words the phrase readers share: one to twenty and
// thirty, with their feminine, neuter and accusative forms ("одна", "одну",
// "две"), the ordinals of one to twenty and thirty in the cases a date takes
// («пятого», «пятое», «пятому»), and a ten with a unit after it
// («двадцать пять», «тридцать первого»). Matched as whole lower-case words.
namespace dunmar::phrase {

std::optional<int> russianNumberWord(const QString &word);
std::optional<int> russianOrdinalWord(const QString &word);

// The number a run of words opens at `at`, and how many words it takes: a ten
// and a unit after it make one number. None for a number the table lacks:
// a ten before a unit word it does not know («двадцать пятисотого»), or a
// unit after a ten it does not know («сорок первого»).
struct NumberRun {
    int value = 0;
    qsizetype words = 0;
};
std::optional<NumberRun> russianNumberRunAt(const QStringList &words, qsizetype at);
std::optional<int> russianNumberAt(const QStringList &words, qsizetype at);

// The text with each number run that `wanted` takes written in digits
// («двадцать пятого мая» → «25 мая» when the month after it is wanted). The
// words are the text's lower-cased pieces between spaces and ",.!?"; `wanted`
// is given them, the first word of the run, the word after it and its value.
using NumberWanted = std::function<bool(const QStringList &words, qsizetype first, qsizetype next, int value)>;
QString russianNumbersAsDigits(const QString &text, const NumberWanted &wanted);

} // namespace dunmar::phrase
