#include "vocabulary/VocabularyWords.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Graphemes.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace dunmar::vocabulary {

namespace {

bool keptLength(const QString &piece)
{
    if (piece.size() < 2)
        return false;
    const qsizetype n = graphemeCount(piece);
    return n >= 2 && n <= 40;
}

QString trimSpaceAndPunctuation(QStringView piece)
{
    const auto trimmed = [](QChar c) { return c.isSpace() || c.isPunct(); };
    qsizetype from = 0, to = piece.size();
    while (from < to && trimmed(piece[from]))
        ++from;
    while (to > from && trimmed(piece[to - 1]))
        --to;
    return piece.mid(from, to - from).toString();
}

QStringList splitEach(const QStringList &pieces, const QString &separator)
{
    QStringList out;
    for (const QString &p : pieces)
        out += p.split(separator);
    return out;
}

QString upperFirst(const QString &piece)
{
    const QString first = leftGraphemes(piece, 1);
    return first.toUpper() + piece.mid(first.size());
}

bool isUpperCase(QChar c) { return c.isUpper() || (c.toLower() != c && c.toUpper() == c); }

bool isAsciiWord(QStringView w, bool *hasLetter)
{
    *hasLetter = false;
    for (QChar c : w) {
        if (c.unicode() > 0x7f)
            return false;
        *hasLetter = *hasLetter || c.isLetter();
    }
    return true;
}

const QSet<QString> &russianStops()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *w : {"Я", "Вы", "Мы", "Он", "Она", "Они", "Это", "Так", "Да", "Нет", "Ну", "Вот", "Если",
                              "Когда", "Там", "Тут", "Сегодня", "Завтра"})
            set.insert(QString::fromUtf8(w));
        return set;
    }();
    return words;
}

const QSet<QString> &englishStops()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *w :
             {"The", "This", "That", "These", "Those", "There", "Then", "Than", "They", "Them", "Their", "You",
              "Your", "And", "But", "Yes", "Yeah", "Okay", "Well", "So", "Now", "Here", "What", "When", "Where",
              "Which", "Who", "Why", "How", "If", "Also", "Let", "Lets", "Please", "Thanks", "Thank", "Hello",
              "Today", "Tomorrow", "Yesterday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
              "Sunday", "January", "February", "March", "April", "May", "June", "July", "August", "September",
              "October", "November", "December", "Meeting", "Call", "Send", "Check", "Need", "Should", "Will", "Can",
              "Our", "For", "With", "About", "After", "Before", "Just", "Maybe", "Not", "All", "One", "Two", "Next",
              "Last", "Every"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

} // namespace

QStringList split(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            const QChar c = text[i];
            if (c != u',' && c != u';' && c != u'\n' && c != u'\t')
                continue;
        }
        const QString piece = trimSpaceAndPunctuation(QStringView(text).mid(start, i - start));
        if (keptLength(piece))
            out.append(piece);
        start = i + 1;
    }
    return out;
}

QStringList fresh(const QStringList &words, const QStringList &against)
{
    QSet<QString> seen;
    for (const QString &w : against)
        seen.insert(w.toLower());
    QStringList out;
    for (const QString &w : words) {
        const QString lower = w.toLower();
        if (seen.contains(lower))
            continue;
        seen.insert(lower);
        out.append(w);
    }
    return out;
}

QStringList spokenTerms(const QStringList &texts)
{
    QStringList pieces;
    for (const QString &text : texts) {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !QStringView(u",;.!?").contains(text[i]))
                continue;
            pieces.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    pieces = splitEach(splitEach(pieces, QStringLiteral(" и ")), QStringLiteral(" and "));
    QStringList terms;
    for (const QString &p : std::as_const(pieces)) {
        const QString piece = p.trimmed();
        if (keptLength(piece))
            terms.append(upperFirst(piece));
    }
    return terms;
}

QString liveText(const QStringList &finished, const QString &unfinished)
{
    // Each piece loses its own edge commas and spaces before the join, so a
    // segment ending in a comma never shows as ",,".
    const auto trimmed = [](QChar c) { return c == u',' || c.isSpace(); };
    QStringList pieces;
    for (const QString &text : finished + QStringList{unfinished}) {
        qsizetype from = 0, to = text.size();
        while (from < to && trimmed(text[from]))
            ++from;
        while (to > from && trimmed(text[to - 1]))
            --to;
        if (to > from)
            pieces.append(text.mid(from, to - from));
    }
    return pieces.join(QStringLiteral(", "));
}

QString wordForm(qint64 n)
{
    return pluralForm(n, "слово", "слова", "слов");
}

QString addedNotice(qsizetype added)
{
    return uiText("В словаре: +") + QString::number(added) + u' ' + wordForm(added);
}

QString summary(qsizetype count)
{
    if (count < 1)
        return uiText("Научите Дунмар своим словам");
    return QString::number(count) + u' ' + wordForm(count);
}

QString exportText(const QStringList &vocabulary)
{
    return vocabulary.join(u'\n');
}

QStringList suggestions(const QStringList &texts, const QStringList &vocabulary, const QStringList &personNames,
                        bool english)
{
    QHash<QString, int> counts;
    QStringList order; // first seen first, so equal counts keep one order
    const qsizetype last = std::min(texts.size(), kMaxTexts);
    for (qsizetype t = 0; t < last; ++t) {
        const QString &text = texts[t];
        qsizetype position = 0;
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            if (!text[i].isLetter() && !text[i].isDigit()) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < n && (text[i].isLetter() || text[i].isDigit()))
                ++i;
            const QStringView word = QStringView(text).mid(start, i - start);
            const qsizetype at = position++;
            if (word.size() < 3)
                continue;
            bool hasLetter = false;
            const bool ascii = isAsciiWord(word, &hasLetter);
            const bool capital = at > 0 && isUpperCase(word.front());
            const bool candidate = english ? capital : ((ascii && hasLetter) || (!ascii && capital));
            if (!candidate)
                continue;
            const QString w = word.toString();
            if (russianStops().contains(w) || (english && englishStops().contains(w)))
                continue;
            auto it = counts.find(w);
            if (it == counts.end()) {
                counts.insert(w, 1);
                order.append(w);
            } else {
                ++*it;
            }
        }
    }
    QSet<QString> known;
    for (const QString &w : vocabulary)
        known.insert(w.toLower());
    for (const QString &p : personNames)
        known.insert(p.toLower());
    QStringList kept;
    for (const QString &w : std::as_const(order))
        if (counts.value(w) >= 2 && !known.contains(w.toLower()))
            kept.append(w);
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const QString &a, const QString &b) { return counts.value(a) > counts.value(b); });
    if (kept.size() > kMaxSuggestions)
        kept.resize(kMaxSuggestions);
    return kept;
}

} // namespace dunmar::vocabulary
