#include "speech/TranscriptCleanup.h"

#include <QRegularExpression>

#include <algorithm>

namespace dunmar {

namespace {

QRegularExpression pattern(const QString &source)
{
    return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

// A pattern compiled once per thread.
const QRegularExpression &cached(const char *source)
{
    thread_local QHash<const char *, QRegularExpression> patterns;
    auto it = patterns.find(source);
    if (it == patterns.end())
        it = patterns.insert(source, pattern(QString::fromUtf8(source)));
    return *it;
}

bool allAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

QString trimmedOf(const QString &text, QStringView chars)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && chars.contains(text.at(from)))
        ++from;
    while (to > from && chars.contains(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

int removeFillerWords(QString &text, const QStringList &fillers)
{
    QStringList ordered = fillers;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    int removed = 0;
    for (const QString &filler : ordered) {
        if (filler.isEmpty())
            continue;
        const bool ascii = allAscii(filler);
        const QString lead = ascii ? QStringLiteral("(?i),?\\s*(?<![\\p{L}-])") : QStringLiteral("(?i)(?<![\\p{L}-])");
        const QRegularExpression re = pattern(lead + QRegularExpression::escape(filler) + QStringLiteral("(?![\\p{L}-])[\\s,]*"));
        if (!re.isValid())
            continue;
        int count = 0;
        for (auto it = re.globalMatch(text); it.hasNext(); it.next())
            ++count;
        if (count == 0)
            continue;
        removed += count;
        text.replace(re, ascii ? QStringLiteral(" ") : QString());
    }
    return removed;
}

void applySelfCorrections(QString &text)
{
    for (const QString &phrase : selfCorrectionPhrases()) {
        const QRegularExpression re = pattern(QStringLiteral("(?i)(^|[.!?]\\s*)[^.!?]*?[,\\s]") + QRegularExpression::escape(phrase)
                                              + QStringLiteral("\\b[,\\s]*"));
        if (re.isValid())
            text.replace(re, QStringLiteral("\\1"));
    }
}

// Steps shared by both clean-ups: trim, fillers, self-corrections, repeats.
// False when nothing is left after trimming.
bool commonSteps(QString &text, const QStringList &fillers, bool removeFillers, int &removed)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    if (removeFillers)
        removed = removeFillerWords(text, fillers);
    applySelfCorrections(text);
    text.replace(cached("(?i)\\b(\\p{L}+)(\\s+\\1\\b)+"), QStringLiteral("\\1"));
    return true;
}

void tidyPunctuation(QString &text)
{
    text.replace(cached("\\s+"), QStringLiteral(" "));
    text.replace(cached("\\s+([,.!?;:])"), QStringLiteral("\\1"));
    text.replace(cached("([,.!?;:])(?=\\p{L})"), QStringLiteral("\\1 "));
    text.replace(cached("^[\\s,.;:]+"), QString());
    text = trimmedOf(text, u" \t");
    if (!text.isEmpty()) {
        const QChar last = text.back();
        if (last != u'.' && last != u'!' && last != u'?')
            text += u'.';
    }
}

void sentenceCase(QString &text)
{
    QString out;
    out.reserve(text.size());
    bool capital = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isLetter() && capital) {
            out += QString(c).toUpper();
            capital = false;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && capital && QChar::isLetter(QChar::surrogateToUcs4(c, text.at(i + 1)))) {
            out += text.mid(i, 2).toUpper();
            ++i;
            capital = false;
        } else {
            out += c;
            if (c == u'.' || c == u'!' || c == u'?')
                capital = true;
        }
    }
    text = out;
}

} // namespace

const QStringList &russianFillers()
{
    static const QStringList words{
        QStringLiteral("ну"),        QStringLiteral("короче"),      QStringLiteral("типа"),   QStringLiteral("э-э"),
        QStringLiteral("в общем"),   QStringLiteral("как бы"),      QStringLiteral("вот"),    QStringLiteral("значит"),
        QStringLiteral("это самое"), QStringLiteral("так сказать"), QStringLiteral("эм"),     QStringLiteral("мм"),
        QStringLiteral("ээ"),        QStringLiteral("а-а"),         QStringLiteral("собственно"),
    };
    return words;
}

const QStringList &englishFillers()
{
    static const QStringList words{
        QStringLiteral("um"),       QStringLiteral("uh"),        QStringLiteral("uhm"),     QStringLiteral("umm"),
        QStringLiteral("er"),       QStringLiteral("erm"),       QStringLiteral("ah"),      QStringLiteral("hmm"),
        QStringLiteral("mm"),       QStringLiteral("you know"),  QStringLiteral("I mean"),  QStringLiteral("sort of"),
        QStringLiteral("kind of"),  QStringLiteral("basically"), QStringLiteral("literally"), QStringLiteral("like, you know"),
    };
    return words;
}

const QStringList &selfCorrectionPhrases()
{
    static const QStringList phrases{
        QStringLiteral("ой нет"),     QStringLiteral("а нет"),       QStringLiteral("нет не то"),   QStringLiteral("нет не это"),
        QStringLiteral("нет, не то"), QStringLiteral("нет, не это"), QStringLiteral("вернее"),      QStringLiteral("точнее"),
        QStringLiteral("то есть нет"), QStringLiteral("ой, нет"),    QStringLiteral("no, wait"),    QStringLiteral("scratch that"),
        QStringLiteral("or rather"),
    };
    return phrases;
}

CleanedText cleanTranscript(const QString &input, const QStringList &fillers, bool removeFillers)
{
    QString text = input;
    int removed = 0;
    if (!commonSteps(text, fillers, removeFillers, removed))
        return {};
    tidyPunctuation(text);
    sentenceCase(text);
    return {text, removed};
}

CleanedText cleanFragment(const QString &input, const QStringList &fillers, bool removeFillers)
{
    QString text = input;
    int removed = 0;
    if (!commonSteps(text, fillers, removeFillers, removed))
        return {};
    text.replace(cached("\\s+"), QStringLiteral(" "));
    return {trimmedOf(text, u" \t,.;:"), removed};
}

} // namespace dunmar
