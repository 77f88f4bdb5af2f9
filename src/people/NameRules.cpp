#include "people/NameRules.h"

#include <QChar>

namespace dunmar {

namespace {

// Characters counted as the user sees them: code points here.
qsizetype length(const QString &s)
{
    return s.toUcs4().size();
}

QString foldedLower(const QString &text)
{
    QString s = text.toLower();
    s.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    return s;
}

bool isHorizontalSpace(char32_t c)
{
    return c == U'\t' || (QChar::category(c) == QChar::Separator_Space);
}

} // namespace

QStringList nameWords(const QString &text)
{
    QStringList words;
    QString run;
    for (uint c : foldedLower(text).toUcs4()) {
        if (QChar::isLetter(c)) {
            run += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        } else if (!run.isEmpty()) {
            words << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        words << run;
    return words;
}

QString normalizeName(const QString &text)
{
    return nameWords(text).join(QLatin1Char(' '));
}

QString firstNameWord(const QString &name)
{
    const QStringList words = nameWords(name);
    return words.isEmpty() ? QString() : words.first();
}

bool namesMatch(const QString &a, const QString &b)
{
    const QList<uint> w1 = firstNameWord(a).toUcs4();
    const QList<uint> w2 = firstNameWord(b).toUcs4();
    if (w1.size() < 2 || w2.size() < 2)
        return false;
    if (w1 == w2)
        return true;
    QList<uint> stem = w2.size() < w1.size() ? w2 : w1;
    const QList<uint> &longWord = w2.size() < w1.size() ? w1 : w2;
    static const std::u32string softEnds = U"аяоеьйы";
    if (stem.size() >= 4 && softEnds.find(char32_t(stem.last())) != std::u32string::npos)
        stem.removeLast();
    if (stem.size() < 3 || longWord.size() < stem.size()
        || !std::equal(stem.begin(), stem.end(), longWord.begin()))
        return false;
    const qsizetype endingLength = longWord.size() - stem.size();
    if (endingLength > 3)
        return false;
    static const std::u32string endings = U"аяуюоеиыёмйь";
    for (qsizetype i = stem.size(); i < longWord.size(); ++i)
        if (endings.find(char32_t(longWord[i])) == std::u32string::npos)
            return false;
    return true;
}

bool eventMentions(const QString &title, const QStringList &attendees, const QString &name)
{
    for (const QString &attendee : attendees)
        if (namesMatch(attendee, name))
            return true;
    for (const QString &word : nameWords(title))
        if (length(word) >= 3 && namesMatch(word, name))
            return true;
    return false;
}

QString trimHorizontal(const QString &text)
{
    const QList<uint> cs = text.toUcs4();
    qsizetype from = 0, to = cs.size();
    while (from < to && isHorizontalSpace(cs[from]))
        ++from;
    while (to > from && isHorizontalSpace(cs[to - 1]))
        --to;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cs.constData()) + from, to - from);
}

} // namespace dunmar
