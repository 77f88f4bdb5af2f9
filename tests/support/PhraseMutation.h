#pragma once

#include "support/RandomInput.h"

#include <QStringList>

namespace dunmar::test {

// A phrase changed in one place, as dictation and typing change them: a word
// dropped, doubled, swapped, upper-cased or replaced by another phrase word,
// punctuation or a hostile string put in, or its UTF-8 bytes damaged.
inline QString mutatePhrase(Mutator &m, const QString &valid, const QStringList &words)
{
    QStringList pieces = valid.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto at = [&] { return m.below(int(pieces.size())); };
    switch (m.below(9)) {
    case 0:
        if (!pieces.isEmpty())
            pieces.removeAt(at());
        break;
    case 1:
        if (!pieces.isEmpty()) {
            const int i = at();
            pieces.insert(i, pieces.at(i));
        }
        break;
    case 2:
        if (pieces.size() > 1)
            pieces.swapItemsAt(at(), at());
        break;
    case 3:
        if (!pieces.isEmpty()) {
            const int i = at();
            pieces[i] = pieces[i].toUpper();
        }
        break;
    case 4:
        pieces.insert(m.below(int(pieces.size()) + 1), words.at(m.below(int(words.size()))));
        break;
    case 5:
        if (!pieces.isEmpty())
            pieces[at()] = words.at(m.below(int(words.size())));
        break;
    case 6: {
        static const QStringList marks = {",", ".", "!", "?", ";", "-", "(", ")", "\n", "\t", "’"};
        pieces.insert(m.below(int(pieces.size()) + 1), marks.at(m.below(int(marks.size()))));
        break;
    }
    case 7:
        pieces.insert(m.below(int(pieces.size()) + 1), m.hostileString());
        break;
    default:
        return QString::fromUtf8(m.mutateBytes(valid.toUtf8()));
    }
    return pieces.join(QLatin1Char(' '));
}

// A day of the month (1 to 31) in words, in one of the three cases a date is
// said in: 0 «двадцать пятого», 1 «двадцать пятое», 2 «двадцать пятому».
inline QString russianDayInWords(int day, int form)
{
    static const char *const stems[] = {"", "перв", "втор", "трет", "четвёрт", "пят", "шест", "седьм", "восьм", "девят",
                                        "десят", "одиннадцат", "двенадцат", "тринадцат", "четырнадцат", "пятнадцат",
                                        "шестнадцат", "семнадцат", "восемнадцат", "девятнадцат", "двадцат"};
    const auto u = [](const char *text) { return QString::fromUtf8(text); };
    const auto ordinal = [&](int n) {
        if (n == 3)
            return u(form == 0 ? "третьего" : form == 1 ? "третье" : "третьему");
        return u(n == 30 ? "тридцат" : stems[n]) + u(form == 0 ? "ого" : form == 1 ? "ое" : "ому");
    };
    if (day <= 20 || day == 30)
        return ordinal(day);
    return u(day < 30 ? "двадцать " : "тридцать ") + ordinal(day % 10);
}

} // namespace dunmar::test
