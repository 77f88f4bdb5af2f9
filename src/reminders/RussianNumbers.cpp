#include "reminders/RussianNumbers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace dunmar::phrase {

namespace {

QHash<QString, int> tableOf(std::initializer_list<std::pair<const char *, int>> entries)
{
    QHash<QString, int> out;
    for (const auto &[w, n] : entries)
        out.insert(QString::fromUtf8(w), n);
    return out;
}

std::optional<int> find(const QHash<QString, int> &table, const QString &word)
{
    const auto it = table.constFind(word);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

bool isTen(int n) { return n == 20 || n == 30; }

// Words that start like a unit or its ordinal; after a ten, one the table
// lacks names a number beyond it.
bool looksLikeUnit(const QString &word)
{
    static const QStringList stems = [] {
        QStringList out;
        for (const char *s : {"один", "одн", "перв", "два", "две", "втор", "три", "трет", "четыр", "четвёрт", "четверт",
                              "пят", "шест", "сем", "седьм", "восем", "восьм", "девят"})
            out << QString::fromUtf8(s);
        return out;
    }();
    return std::any_of(stems.begin(), stems.end(), [&](const QString &s) { return word.startsWith(s); });
}

// Tens and hundreds the table lacks: a unit after one of them is part of a
// number beyond the table.
bool isUnknownTen(const QString &word)
{
    static const QStringList words = [] {
        QStringList out;
        for (const char *s : {"сорок", "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто", "сто",
                              "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот",
                              "девятьсот", "тысяча", "тысячи", "тысяч"})
            out << QString::fromUtf8(s);
        return out;
    }();
    return words.contains(word);
}

std::optional<int> anyNumberWord(const QString &word)
{
    if (const auto n = russianNumberWord(word))
        return n;
    return russianOrdinalWord(word);
}

} // namespace

std::optional<int> russianNumberWord(const QString &word)
{
    static const QHash<QString, int> table = tableOf({
        {"один", 1},         {"одна", 1},          {"одну", 1},         {"одно", 1},
        {"два", 2},          {"две", 2},           {"три", 3},          {"четыре", 4},
        {"пять", 5},         {"шесть", 6},         {"семь", 7},         {"восемь", 8},
        {"девять", 9},       {"десять", 10},       {"одиннадцать", 11}, {"двенадцать", 12},
        {"тринадцать", 13},  {"четырнадцать", 14}, {"пятнадцать", 15},  {"шестнадцать", 16},
        {"семнадцать", 17},  {"восемнадцать", 18}, {"девятнадцать", 19}, {"двадцать", 20},
        {"тридцать", 30},
    });
    return find(table, word);
}

std::optional<int> russianOrdinalWord(const QString &word)
{
    static const QHash<QString, int> table = [] {
        // Stems that take "-ого", "-ое" and "-ому".
        const std::pair<const char *, int> regular[] = {
            {"перв", 1},         {"втор", 2},          {"четвёрт", 4},       {"четверт", 4},      {"пят", 5},
            {"шест", 6},         {"седьм", 7},         {"восьм", 8},         {"девят", 9},        {"десят", 10},
            {"одиннадцат", 11},  {"двенадцат", 12},    {"тринадцат", 13},    {"четырнадцат", 14}, {"пятнадцат", 15},
            {"шестнадцат", 16},  {"семнадцат", 17},    {"восемнадцат", 18},  {"девятнадцат", 19}, {"двадцат", 20},
            {"тридцат", 30}};
        QHash<QString, int> out;
        for (const auto &[stem, n] : regular)
            for (const char *ending : {"ого", "ое", "ому"})
                out.insert(QString::fromUtf8(stem) + QString::fromUtf8(ending), n);
        for (const char *form : {"третьего", "третье", "третьему"})
            out.insert(QString::fromUtf8(form), 3);
        return out;
    }();
    return find(table, word);
}

std::optional<NumberRun> russianNumberRunAt(const QStringList &words, qsizetype at)
{
    if (at < 0 || at >= words.size())
        return std::nullopt;
    const bool cardinal = russianNumberWord(words[at]).has_value();
    const auto n = anyNumberWord(words[at]);
    if (!n)
        return std::nullopt;
    if (*n < 10 && at > 0 && isUnknownTen(words[at - 1]))
        return std::nullopt;
    if (!cardinal || !isTen(*n) || at + 1 >= words.size())
        return NumberRun{*n, 1};
    const QString &next = words[at + 1];
    if (const auto unit = anyNumberWord(next); unit && *unit < 10)
        return NumberRun{*n + *unit, 2};
    if (looksLikeUnit(next))
        return std::nullopt;
    return NumberRun{*n, 1};
}

std::optional<int> russianNumberAt(const QStringList &words, qsizetype at)
{
    if (const auto run = russianNumberRunAt(words, at))
        return run->value;
    return std::nullopt;
}

QString russianNumbersAsDigits(const QString &text, const NumberWanted &wanted)
{
    static const QRegularExpression wordPattern(QStringLiteral("[^\\s,.!?]+"));
    struct Span {
        qsizetype start, end;
    };
    std::vector<Span> spans;
    QStringList words;
    for (auto it = wordPattern.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        spans.push_back({m.capturedStart(), m.capturedEnd()});
        words << m.captured().toLower();
    }
    QString out = text;
    // From the end, so the spans before stay where they are.
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const auto run = russianNumberRunAt(words, i);
        if (!run)
            continue;
        // A unit read as part of a ten before it is not a number of its own.
        if (const auto before = i > 0 ? russianNumberRunAt(words, i - 1) : std::nullopt; before && before->words == 2)
            continue;
        const qsizetype next = i + run->words;
        if (!wanted(words, i, next, run->value))
            continue;
        const qsizetype from = spans[size_t(i)].start;
        out.replace(from, spans[size_t(next - 1)].end - from, QString::number(run->value));
    }
    return out;
}

} // namespace dunmar::phrase
