#include "plans/QuoteLocator.h"

#include "assistant/Search.h"
#include "platform/media/WavFile.h"
#include "platform/Paths.h"
#include "speech/SentenceSplit.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dunmar::quoteLocator {

namespace {

// Longer than any remark with its margins: such times come from a damaged record.
constexpr double maxExcerptSeconds = 3600;

// The positions (in code units) where each user-perceived character starts,
// with the text's end last.
QList<qsizetype> graphemeStarts(const QString &text)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p != -1 && p <= text.size(); p = finder.toNextBoundary())
        starts << p;
    starts.prepend(0);
    if (starts.size() > 1 && starts.last() != text.size())
        starts << text.size();
    if (text.isEmpty())
        starts = {0};
    return starts;
}

// The runs of letters, lower-cased.
QStringList letterWords(const QString &text)
{
    QStringList words;
    QString current;
    for (const QChar c : text.toLower()) {
        if (c.isLetter()) {
            current += c;
        } else if (!current.isEmpty()) {
            words << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        words << current;
    return words;
}

QSet<QString> stems(const QString &text, qsizetype minLength)
{
    QSet<QString> out;
    for (const QString &w : letterWords(text))
        if (w.size() >= minLength)
            out.insert(w.left(5));
    return out;
}

QString withoutEllipsis(QString text)
{
    return text.remove(QChar(0x2026));
}

// Lower-case letters without their marks, one folded piece per character,
// so that a found place maps back to the character it starts at.
QString fold(const QString &text, QList<qsizetype> *owner)
{
    const QList<qsizetype> starts = graphemeStarts(text);
    QString out;
    for (qsizetype g = 0; g + 1 < starts.size(); ++g) {
        const QString piece = text.mid(starts[g], starts[g + 1] - starts[g]).toLower().normalized(QString::NormalizationForm_D);
        for (const QChar c : piece) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            out += c;
            if (owner)
                owner->append(g);
        }
    }
    return out;
}

// The character offset of the needle in the text, ignoring case and marks.
std::optional<qsizetype> findFolded(const QString &text, const QString &needle)
{
    QList<qsizetype> owner;
    const QString hay = fold(text, &owner);
    const QString key = fold(needle, nullptr);
    if (key.isEmpty())
        return std::nullopt;
    const qsizetype at = hay.indexOf(key);
    if (at < 0)
        return std::nullopt;
    return owner[at];
}

} // namespace

qsizetype characterCount(const QString &text)
{
    return graphemeStarts(text).size() - 1;
}

QString leftCharacters(const QString &text, qsizetype n)
{
    const QList<qsizetype> starts = graphemeStarts(text);
    if (n >= starts.size() - 1)
        return text;
    return text.left(starts[std::max<qsizetype>(n, 0)]);
}

QString quoteText(const PlanTask &task, const QString &turnText)
{
    if (task.quote) {
        const QString q = task.quote->trimmed();
        const qsizetype n = characterCount(q);
        if (n >= 1 && n <= 400)
            return q;
    }
    const QStringList sentences = splitSentences(turnText);
    if (sentences.size() < 2)
        return leftCharacters(turnText, 280);
    const QSet<QString> title = stems(task.title, 4);
    int best = 0;
    qsizetype bestOverlap = -1;
    for (int i = 0; i < sentences.size(); ++i) {
        const qsizetype overlap = (stems(sentences[i], 0) & title).size();
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    QString text = sentences[best];
    if (characterCount(text) < 80 && best + 1 < sentences.size())
        text += u' ' + sentences[best + 1];
    if (characterCount(text) >= 321)
        text = leftCharacters(text, 320) + QChar(0x2026);
    return text;
}

Window estimatedWindow(const PlanTask &task, const Turn &turn)
{
    const QString q1 = withoutEllipsis(quoteText(task, turn.text));
    if (turn.text.isEmpty())
        return {turn.start, turn.end};
    const double length = std::max(1.0, turn.end - turn.start);
    PlanTask plain = task;
    plain.quote.reset();
    const QString q2 = withoutEllipsis(quoteText(plain, turn.text));
    qsizetype offset = 0;
    if (const auto at = findFolded(turn.text, leftCharacters(q1, 30)))
        offset = *at;
    else if (const auto at2 = findFolded(turn.text, leftCharacters(q2, 30)))
        offset = *at2;
    const double n = double(characterCount(turn.text));
    const double position = turn.start + length * double(offset) / n;
    const double spoken = std::min(n, std::max(double(characterCount(q1)), 40.0));
    const double start = std::max(turn.start, position);
    double end = position + length * spoken / n + 1.5;
    end = std::min(end, turn.end + 1);
    end = std::max(end, start + 3);
    return {start, end};
}

std::optional<std::pair<int, int>> matchQuoteSegments(const QString &quote, const QStringList &texts)
{
    const QStringList words = searchWords(quote);
    const int n = int(texts.size());
    if (words.isEmpty() || n == 0)
        return std::nullopt;
    const qsizetype pieces = quote.split(u' ', Qt::SkipEmptyParts).size();
    const int w = int(double(pieces) * 1.2);
    const int size = w > 2 ? std::min(n, w) : std::min(n, 3);
    // The score of joined texts is, word by word, the best of its texts: each
    // distinct query word is scored against each text once, and each window
    // takes its maxima (the best of a block's head and tail, van Herk's way).
    const qsizetype w_n = words.size();
    QHash<QString, qsizetype> distinct;
    std::vector<qsizetype> rowOf(static_cast<size_t>(w_n));
    QList<SearchQuery> perWord;
    for (qsizetype w = 0; w < w_n; ++w) {
        const auto it = distinct.constFind(words[w]);
        if (it != distinct.constEnd()) {
            rowOf[size_t(w)] = *it;
            continue;
        }
        rowOf[size_t(w)] = perWord.size();
        distinct.insert(words[w], perWord.size());
        perWord << SearchQuery(QStringList{words[w]});
    }
    const size_t rows = size_t(perWord.size()), un = size_t(n), windows = un - size_t(size) + 1;
    std::vector<double> hit(rows * un);
    for (int t = 0; t < n; ++t) {
        const SearchKey key(texts[t]);
        for (size_t r = 0; r < rows; ++r)
            hit[r * un + size_t(t)] = perWord[qsizetype(r)].score(key);
    }
    std::vector<double> best(rows * windows), head(un), tail(un);
    for (size_t r = 0; r < rows; ++r) {
        const double *row = hit.data() + r * un;
        const size_t k = size_t(size);
        for (size_t j = 0; j < un; ++j)
            head[j] = j % k == 0 ? row[j] : std::max(head[j - 1], row[j]);
        for (size_t j = un; j-- > 0;)
            tail[j] = j + 1 == un || (j + 1) % k == 0 ? row[j] : std::max(tail[j + 1], row[j]);
        for (size_t i = 0; i < windows; ++i)
            best[r * windows + i] = std::max(tail[i], head[i + k - 1]);
    }
    double bestScore = -1;
    int bestStart = 0;
    for (size_t i = 0; i < windows; ++i) {
        double sum = 0;
        for (qsizetype w = 0; w < w_n; ++w)
            sum += best[size_t(rowOf[size_t(w)]) * windows + i];
        const double score = sum / double(w_n);
        if (score > bestScore) {
            bestScore = score;
            bestStart = int(i);
        }
    }
    if (bestScore < 0.4)
        return std::nullopt;
    int first = bestStart, last = bestStart + size - 1;
    while (first < last && matchScore(words, texts[first]) == 0)
        ++first;
    while (last > first && matchScore(words, texts[last]) == 0)
        --last;
    return std::make_pair(first, last);
}

std::optional<QString> cutExcerpt(const QString &recording, double from, double to, const QString &folder)
{
    if (!std::isfinite(from) || !std::isfinite(to) || from < 0 || to <= from || to - from > maxExcerptSeconds)
        return std::nullopt;
    const std::optional<WavInfo> info = readWavInfo(recording);
    if (!info || !info->isRecordingFormat() || info->frames <= 0)
        return std::nullopt;
    const double rate = double(info->sampleRate);
    const double firstFrame = std::floor(rate * std::max(from, 0.0));
    if (firstFrame >= double(info->frames))
        return std::nullopt;
    // Worked out in doubles and capped by the file before any integer is made.
    const double wanted = std::floor(std::min(rate * (to - std::max(from, 0.0)), double(info->frames) - firstFrame));
    if (!(wanted >= 1) || wanted > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    const QVector<float> samples = readWavFrames(recording, qint64(firstFrame), qint64(wanted));
    if (samples.isEmpty())
        return std::nullopt;
    if (!Paths::ensureDir(folder, true))
        return std::nullopt;
    const QString path = Paths::safeChild(folder, QStringLiteral("quote-%1.wav").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    if (path.isEmpty())
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    bool ok;
    {
        WavWriter writer(path);
        ok = writer.isOpen() && writer.append(samples.constData(), samples.size());
    }
    if (!ok) {
        QFile::remove(path);
        return std::nullopt;
    }
    return path;
}

std::optional<Window> findExactPlace(const QString &quote, const QString &recording, double turnStart, double turnEnd,
                                     const Recogniser &recognise, const QString &folder)
{
    if (!std::isfinite(turnStart) || !std::isfinite(turnEnd) || turnStart < 0 || turnEnd < turnStart)
        return std::nullopt;
    const double from = std::max(turnStart - 2, 0.0);
    const double to = turnEnd + 2;
    const std::optional<QString> excerpt = cutExcerpt(recording, from, to, folder);
    if (!excerpt)
        return std::nullopt;
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } removeLater{*excerpt};
    if (!recognise)
        return std::nullopt;
    const std::optional<QList<Segment>> segments = recognise(*excerpt);
    if (!segments || segments->isEmpty())
        return std::nullopt;
    QStringList texts;
    for (const Segment &s : *segments)
        texts << s.text;
    const auto match = matchQuoteSegments(quote, texts);
    if (!match)
        return std::nullopt;
    return Window{from + (*segments)[match->first].start, from + (*segments)[match->second].end + 0.6};
}

} // namespace dunmar::quoteLocator
