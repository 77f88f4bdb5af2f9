#include "platform/NameTagger.h"

#include <QSet>

#include <algorithm>

namespace dunmar {

namespace {

struct Word {
    qsizetype start = 0;
    qsizetype end = 0;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber(); }
bool isJoiner(QChar c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }
bool isOpeningQuote(QChar c) { return c == u'«' || c == u'"' || c == u'„' || c == u'“'; }
bool isClosingQuote(QChar c) { return c == u'»' || c == u'"' || c == u'“' || c == u'”'; }
bool isRunGap(QStringView gap)
{
    return !gap.isEmpty() && std::all_of(gap.begin(), gap.end(), [](QChar c) { return c == u' ' || c == u'\u00a0'; });
}

QList<Word> wordsOf(QStringView text)
{
    QList<Word> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        Word w{i, i};
        while (i < n && (isWordChar(text[i]) || (isJoiner(text[i]) && i + 1 < n && isWordChar(text[i + 1]) && i > w.start)))
            ++i;
        w.end = i;
        words.append(w);
    }
    return words;
}

const QSet<QString> &stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        const auto add = [&](const char *stem, std::initializer_list<const char *> endings) {
            for (const char *e : endings)
                set.insert(QString::fromUtf8(stem) + QString::fromUtf8(e));
        };
        for (const char *m : {"январ", "феврал", "апрел", "июн", "июл", "сентябр", "октябр", "ноябр", "декабр"})
            add(m, {"ь", "я", "е", "ю", "ём", "ем"});
        for (const char *m : {"март", "август"})
            add(m, {"", "а", "е", "у", "ом"});
        add("ма", {"й", "я", "е", "ю", "ем"});
        for (const char *d : {"понедельник", "вторник", "четверг"})
            add(d, {"", "а", "у", "ом", "е", "и", "ам", "ов"});
        for (const char *d : {"сред", "пятниц", "суббот"})
            add(d, {"а", "у", "ы", "е", "ой", "ам"});
        add("воскресень", {"е", "я", "ю", "ем"});
        for (const char *w : {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "january",
                              "february", "march", "april", "may", "june", "july", "august", "september", "october",
                              "november", "december"})
            set.insert(QString::fromLatin1(w));
        add("человек", {""});
        add("компания", {""});
        return set;
    }();
    return words;
}

const QSet<QString> &orgPrefixes()
{
    static const QSet<QString> set{QStringLiteral("ООО"), QStringLiteral("АО"), QStringLiteral("ПАО"),
                                   QStringLiteral("ИП")};
    return set;
}

const QSet<QString> &orgSuffixes()
{
    static const QSet<QString> set{QStringLiteral("Inc"), QStringLiteral("LLC"), QStringLiteral("Ltd"),
                                   QStringLiteral("GmbH")};
    return set;
}

bool capitalised(QStringView w) { return !w.isEmpty() && w.front().isUpper(); }
bool hasLower(QStringView w) { return std::any_of(w.begin(), w.end(), [](QChar c) { return c.isLower(); }); }

bool opensSentence(QStringView text, qsizetype start)
{
    qsizetype i = start - 1;
    while (i >= 0) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'.' || c == u'!' || c == u'?' || c == u'…')
            return true;
        if (c.isSpace() || isOpeningQuote(c) || c == u'(' || c == u'[' || c == u'-' || c == u'—' || c == u'–') {
            --i;
            continue;
        }
        return false;
    }
    return true;
}

// The quoted text from an opening quote at `open` to its closing quote, on one line.
qsizetype closingQuote(QStringView text, qsizetype open)
{
    for (qsizetype i = open + 1; i < text.size() && i < open + 120; ++i) {
        if (text[i] == u'\n')
            return -1;
        if (isClosingQuote(text[i]) && i > open + 1)
            return i;
    }
    return -1;
}

qsizetype openingQuote(QStringView text, qsizetype close)
{
    for (qsizetype i = close - 1; i >= 0 && i > close - 120; --i) {
        if (text[i] == u'\n')
            return -1;
        if (isOpeningQuote(text[i]) && i < close - 1)
            return i;
    }
    return -1;
}

} // namespace

QList<TaggedName> tagNames(QStringView text)
{
    const QList<Word> words = wordsOf(text);
    const auto wordText = [&](const Word &w) { return text.mid(w.start, w.end - w.start); };
    QList<TaggedName> orgs;
    std::vector<bool> taken(words.size(), false);
    const auto coveredBy = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = 0; k < words.size(); ++k)
            if (words[k].start >= from && words[k].end <= to)
                taken[k] = true;
    };
    const auto addOrg = [&](qsizetype from, qsizetype to) {
        for (const TaggedName &o : orgs)
            if (from < o.start + o.length && o.start < to)
                return;
        orgs.append({TaggedName::Kind::Organization, from, to - from});
        coveredBy(from, to);
    };

    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString w = wordText(words[k]).toString();
        if (orgPrefixes().contains(w)) {
            taken[k] = true;
            qsizetype i = words[k].end;
            while (i < text.size() && text[i] == u' ')
                ++i;
            if (i < text.size() && isOpeningQuote(text[i])) {
                if (const qsizetype close = closingQuote(text, i); close > 0)
                    addOrg(i, close + 1);
                continue;
            }
            qsizetype last = -1;
            for (qsizetype j = k + 1; j < words.size() && capitalised(wordText(words[j])); ++j) {
                if (!isRunGap(text.mid(words[j - 1].end, words[j].start - words[j - 1].end)))
                    break;
                if (orgSuffixes().contains(wordText(words[j]).toString()))
                    break;
                last = j;
            }
            if (last > k)
                addOrg(words[k + 1].start, words[last].end);
        } else if (orgSuffixes().contains(w)) {
            taken[k] = true;
            qsizetype i = words[k].start - 1;
            while (i >= 0 && text[i] == u' ')
                --i;
            if (i >= 0 && text[i] == u',')
                --i;
            while (i >= 0 && text[i] == u' ')
                --i;
            if (i >= 0 && isClosingQuote(text[i])) {
                if (const qsizetype open = openingQuote(text, i); open >= 0)
                    addOrg(open, i + 1);
                continue;
            }
            qsizetype first = -1;
            if (k > 0 && words[k - 1].end == i + 1 && !taken[k - 1] && capitalised(wordText(words[k - 1]))) {
                first = k - 1;
                while (first > 0 && !taken[first - 1] && capitalised(wordText(words[first - 1]))
                       && !orgPrefixes().contains(wordText(words[first - 1]).toString())
                       && isRunGap(text.mid(words[first - 1].end, words[first].start - words[first - 1].end)))
                    --first;
            }
            if (first >= 0)
                addOrg(words[first].start, words[k - 1].end);
        }
    }

    QList<TaggedName> names = orgs;
    const auto qualifies = [&](qsizetype k) {
        const QStringView w = wordText(words[k]);
        return !taken[k] && capitalised(w) && !stopWords().contains(w.toString().toLower())
            && !opensSentence(text, words[k].start);
    };
    for (qsizetype k = 0; k < words.size();) {
        if (!qualifies(k)) {
            ++k;
            continue;
        }
        qsizetype end = k;
        while (end + 1 < words.size() && qualifies(end + 1)
               && isRunGap(text.mid(words[end].end, words[end + 1].start - words[end].end)))
            ++end;
        bool lower = false, longWord = false;
        for (qsizetype j = k; j <= end; ++j) {
            lower = lower || hasLower(wordText(words[j]));
            longWord = longWord || words[j].end - words[j].start > 1;
        }
        if (lower && longWord)
            names.append({TaggedName::Kind::Person, words[k].start, words[end].end - words[k].start});
        k = end + 1;
    }
    std::sort(names.begin(), names.end(), [](const TaggedName &a, const TaggedName &b) { return a.start < b.start; });
    return names;
}

} // namespace dunmar
