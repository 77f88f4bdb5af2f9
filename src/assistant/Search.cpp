#include "assistant/Search.h"

#include <QSet>

namespace dunmar {

namespace {
const QSet<QString> &stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> out;
        for (const char *w : {"для", "что", "или", "это", "как", "мне", "надо", "нужно", "the", "and", "for", "with",
                              "that", "this", "what", "how", "need", "needs", "about", "from", "into", "are", "was",
                              "you", "your", "can", "please", "all", "any"})
            out.insert(QString::fromUtf8(w));
        return out;
    }();
    return words;
}

bool beginsWithAny(const QStringList &words, const QString &prefix)
{
    for (const QString &w : words) {
        if (w.startsWith(prefix))
            return true;
    }
    return false;
}
} // namespace

QStringList searchWords(const QString &text)
{
    QStringList out;
    const QString lowered = text.toLower();
    const qsizetype n = lowered.size();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= n; ++i) {
        const bool inWord = i < n && lowered.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            if (i - start >= 3) {
                QString word = lowered.mid(start, i - start);
                if (!stopWords().contains(word))
                    out.append(std::move(word));
            }
            start = -1;
        }
    }
    return out;
}

double matchScore(const QStringList &query, const QString &text)
{
    if (query.isEmpty())
        return 0;
    const QStringList t = searchWords(text);
    if (t.isEmpty())
        return 0;
    double sum = 0;
    for (const QString &word : query) {
        if (beginsWithAny(t, word.left(4)))
            sum += 1;
        else if (beginsWithAny(t, word.left(3)))
            sum += 0.5;
    }
    return sum / double(query.size());
}

double matchScore(const QString &query, const QString &text) { return matchScore(searchWords(query), text); }

} // namespace dunmar
