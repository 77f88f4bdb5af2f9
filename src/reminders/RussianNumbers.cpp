#include "reminders/RussianNumbers.h"

#include <QHash>

#include <algorithm>

namespace dunmar::phrase {

std::optional<int> russianNumberWord(const QString &word)
{
    static const QHash<QString, int> table = [] {
        const std::pair<const char *, int> entries[] = {
            {"один", 1},         {"одна", 1},          {"одну", 1},         {"одно", 1},
            {"два", 2},          {"две", 2},           {"три", 3},          {"четыре", 4},
            {"пять", 5},         {"шесть", 6},         {"семь", 7},         {"восемь", 8},
            {"девять", 9},       {"десять", 10},       {"одиннадцать", 11}, {"двенадцать", 12},
            {"тринадцать", 13},  {"четырнадцать", 14}, {"пятнадцать", 15},  {"шестнадцать", 16},
            {"семнадцать", 17},  {"восемнадцать", 18}, {"девятнадцать", 19}, {"двадцать", 20},
            {"тридцать", 30},
        };
        QHash<QString, int> out;
        for (const auto &[w, n] : entries)
            out.insert(QString::fromUtf8(w), n);
        return out;
    }();
    const auto it = table.constFind(word);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<int> russianNumberAt(const QStringList &words, qsizetype at)
{
    if (at < 0 || at >= words.size())
        return std::nullopt;
    const auto n = russianNumberWord(words[at]);
    if (!n || (*n != 20 && *n != 30) || at + 1 >= words.size())
        return n;
    // Units and their ordinals after a ten: a number beyond the table.
    static const QStringList unitStems = [] {
        QStringList out;
        for (const char *s : {"один", "одн", "перв", "два", "две", "втор", "три", "трет", "четыр", "четвёрт", "четверт",
                              "пят", "шест", "сем", "седьм", "восем", "восьм", "девят"})
            out << QString::fromUtf8(s);
        return out;
    }();
    const QString &next = words[at + 1];
    if (std::any_of(unitStems.begin(), unitStems.end(), [&](const QString &s) { return next.startsWith(s); }))
        return std::nullopt;
    return n;
}

} // namespace dunmar::phrase
