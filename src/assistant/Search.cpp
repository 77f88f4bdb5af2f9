#include "assistant/Search.h"


namespace dunmar {

namespace {
// Kept short and compared as views, so no word is copied to be checked.
const QStringList &stopWords()
{
    static const QStringList words = [] {
        QStringList out;
        for (const char *w : {"для", "что", "или", "это", "как", "мне", "надо", "нужно", "the", "and", "for", "with",
                              "that", "this", "what", "how", "need", "needs", "about", "from", "into", "are", "was",
                              "you", "your", "can", "please", "all", "any"})
            out.append(QString::fromUtf8(w));
        return out;
    }();
    return words;
}
constexpr qsizetype longestStopWord = 6;

bool isStopWord(QStringView word)
{
    if (word.size() > longestStopWord)
        return false;
    for (const QString &w : stopWords()) {
        if (word == w)
            return true;
    }
    return false;
}

// Calls `take(start, length)` for each word of the lowered text.
template<typename Take>
void eachWord(const QString &lowered, Take take)
{
    const qsizetype n = lowered.size();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= n; ++i) {
        const bool inWord = i < n && lowered.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            const qsizetype length = i - start;
            if (length >= 3 && !isStopWord(QStringView(lowered).sliced(start, length)))
                take(start, length);
            start = -1;
        }
    }
}
} // namespace

QStringList searchWords(const QString &text)
{
    QStringList out;
    const QString lowered = text.toLower();
    eachWord(lowered, [&](qsizetype start, qsizetype length) { out.append(lowered.mid(start, length)); });
    return out;
}

SearchKey::SearchKey(const QString &text) : m_lowered(text.toLower())
{
    eachWord(m_lowered, [&](qsizetype start, qsizetype length) { m_spans.append({start, length}); });
}

bool SearchKey::hasWordStarting(QStringView prefix) const
{
    const QStringView all(m_lowered);
    for (const auto &[start, length] : m_spans) {
        if (length >= prefix.size() && all.sliced(start, prefix.size()) == prefix)
            return true;
    }
    return false;
}

SearchQuery::SearchQuery(const QString &query) : SearchQuery(searchWords(query)) {}

SearchQuery::SearchQuery(const QStringList &words)
{
    for (const QString &word : words) {
        m_four.append(word.left(4));
        m_three.append(word.left(3));
    }
}

double SearchQuery::score(const SearchKey &key) const
{
    if (m_four.isEmpty() || key.isEmpty())
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < m_four.size(); ++i) {
        if (key.hasWordStarting(m_four[i]))
            sum += 1;
        else if (key.hasWordStarting(m_three[i]))
            sum += 0.5;
    }
    return sum / double(m_four.size());
}

QList<SearchKey> SearchKeyCache::keys(const QStringList &texts)
{
    // Texts no longer in the store go once they outnumber the ones that are.
    if (m_keys.size() > 2 * texts.size() + 64) {
        QHash<QString, SearchKey> kept;
        for (const QString &text : texts) {
            if (const auto it = m_keys.constFind(text); it != m_keys.constEnd())
                kept.insert(text, *it);
        }
        m_keys = std::move(kept);
    }
    QList<SearchKey> out;
    out.reserve(texts.size());
    for (const QString &text : texts) {
        auto it = m_keys.constFind(text);
        if (it == m_keys.constEnd())
            it = m_keys.insert(text, SearchKey(text));
        out.append(*it);
    }
    return out;
}

double matchScore(const QStringList &query, const QString &text) { return SearchQuery(query).score(SearchKey(text)); }

double matchScore(const QString &query, const QString &text) { return matchScore(searchWords(query), text); }

} // namespace dunmar
