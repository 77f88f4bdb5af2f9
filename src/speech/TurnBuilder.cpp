#include "speech/TurnBuilder.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace dunmar::TurnBuilder {

namespace {

int wordCount(const QString &text)
{
    int n = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (c == u' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++n;
        }
    }
    return n;
}

bool endsSentence(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    if (end == 0)
        return false;
    const QChar c = text.at(end - 1);
    return c == u'.' || c == u'?' || c == u'!' || c == u'…';
}

void renumber(QList<Turn> &turns)
{
    for (qsizetype i = 0; i < turns.size(); ++i)
        turns[i].id = i;
}

} // namespace

QString cleanText(const QString &text)
{
    thread_local const QRegularExpression dash(QStringLiteral("(^|\\s)[-–]\\s?(?=\\p{L})"), QRegularExpression::UseUnicodePropertiesOption);
    // Runs of white space become one space and the ends are trimmed (both
    // before the dash rule, which gives the same text as trimming after it).
    QString out = text.simplified();
    if (out.contains(u'-') || out.contains(u'–'))
        out.replace(dash, QStringLiteral("\\1"));
    return out.trimmed();
}

QList<Word> assignSpeakers(QList<Word> words, QList<SpeakerSpan> spans)
{
    if (spans.isEmpty())
        return words;
    std::stable_sort(spans.begin(), spans.end(), [](const SpeakerSpan &a, const SpeakerSpan &b) { return a.start < b.start; });
    // Spans sorted by start: the candidates of a word lie before the first span
    // starting at or after word.end + 1; a running bound of the longest span
    // keeps the scan short.
    double longest = 0;
    for (const SpeakerSpan &s : spans)
        longest = std::max(longest, s.end - s.start);
    for (Word &word : words) {
        const double lo = word.start - 1;
        const double hi = word.end + 1;
        // First span that could still end after lo: start > lo - longest.
        auto first = std::lower_bound(spans.begin(), spans.end(), lo - longest,
                                      [](const SpeakerSpan &s, double v) { return s.start <= v; });
        const SpeakerSpan *best = nullptr;
        double bestOverlap = 0;
        for (auto it = first; it != spans.end() && it->start < hi; ++it) {
            if (!(it->end > lo))
                continue;
            const double overlap = std::min(word.end, it->end) - std::max(word.start, it->start);
            if (!best || overlap > bestOverlap) {
                best = &*it;
                bestOverlap = overlap;
            }
        }
        if (best && bestOverlap > -1)
            word.speaker = best->speaker;
        else
            word.speaker.reset();
    }
    return words;
}

QList<Word> unifySentences(QList<Word> words)
{
    qsizetype begin = 0;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const bool last = k + 1 == words.size();
        if (!(endsSentence(words[k].text) || last || words[k + 1].start - words[k].end > 0.8))
            continue;
        QHash<int, double> time;
        QList<int> order;
        for (qsizetype i = begin; i <= k; ++i) {
            if (!words[i].speaker)
                continue;
            const int s = *words[i].speaker;
            if (!time.contains(s))
                order.append(s);
            time[s] += std::max(words[i].end - words[i].start, 0.05);
        }
        if (!order.isEmpty()) {
            // A tie goes to the voice heard first in the sentence.
            int winner = order.front();
            for (int s : order)
                if (time[s] > time[winner])
                    winner = s;
            for (qsizetype i = begin; i <= k; ++i)
                words[i].speaker = winner;
        }
        begin = k + 1;
    }
    return words;
}

QList<Turn> mergeAdjacent(const QList<Turn> &turns)
{
    QList<Turn> out;
    out.reserve(turns.size());
    for (const Turn &turn : turns) {
        if (!out.isEmpty() && out.back().speaker == turn.speaker) {
            out.back().text += u' ';
            out.back().text += turn.text;
            out.back().end = turn.end;
        } else {
            out.append(turn);
        }
    }
    renumber(out);
    return out;
}

std::pair<QList<Turn>, QList<int>> build(QList<Word> words)
{
    std::optional<int> firstSpeaker;
    for (const Word &w : words) {
        if (w.speaker) {
            firstSpeaker = w.speaker;
            break;
        }
    }
    if (!firstSpeaker)
        return {};
    std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.start < b.start; });

    QList<int> voices;
    QList<Turn> turns;
    struct Open { int voice; double start; double end; QString text; };
    std::optional<Open> open;
    std::optional<int> current;
    const auto close = [&] {
        if (!open)
            return;
        const QString text = cleanText(open->text);
        if (!text.isEmpty())
            turns.append(Turn{turns.size(), open->voice, open->start, open->end, text, std::nullopt});
        open.reset();
    };
    for (const Word &w : words) {
        const int voice = w.speaker ? *w.speaker : current ? *current : *firstSpeaker;
        current = voice;
        if (!voices.contains(voice))
            voices.append(voice);
        if (open && open->voice == voice && w.start - open->end < 6) {
            open->text += w.text;
            open->end = w.end;
        } else {
            close();
            open = Open{voice, w.start, w.end, w.text};
        }
    }
    close();
    for (Turn &t : turns)
        t.speaker = voices.indexOf(int(t.speaker));
    QList<int> list;
    for (int i = 0; i < voices.size(); ++i)
        list.append(i);
    return {mergeAdjacent(turns), list};
}

QList<Turn> smooth(QList<Turn> turns)
{
    if (turns.size() < 3)
        return turns;
    for (qsizetype i = 1; i + 1 < turns.size(); ++i) {
        Turn &t = turns[i];
        const bool shortTurn = t.end - t.start < 1.2 && wordCount(t.text) < 4;
        if (shortTurn && turns[i - 1].speaker == turns[i + 1].speaker)
            t.speaker = turns[i - 1].speaker;
    }
    return mergeAdjacent(turns);
}

QList<Turn> dropMinorSpeakers(QList<Turn> turns, double threshold)
{
    QHash<qint64, double> talk;
    for (const Turn &t : turns)
        talk[t.speaker] += t.end - t.start;
    QSet<qint64> minor;
    for (auto it = talk.begin(); it != talk.end(); ++it)
        if (it.value() < threshold)
            minor.insert(it.key());
    if (minor.isEmpty() || minor.size() == talk.size())
        return turns;
    for (qsizetype i = 0; i < turns.size(); ++i) {
        if (!minor.contains(turns[i].speaker))
            continue;
        if (i > 0) {
            turns[i].speaker = turns[i - 1].speaker;
        } else {
            for (qsizetype j = 1; j < turns.size(); ++j) {
                if (!minor.contains(turns[j].speaker)) {
                    turns[0].speaker = turns[j].speaker;
                    break;
                }
            }
        }
    }
    return smooth(turns);
}

} // namespace dunmar::TurnBuilder
