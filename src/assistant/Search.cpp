#include "assistant/Search.h"

#include <algorithm>
#include <vector>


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

struct StopHead {
    quint64 bits;
    qsizetype length;
};

bool isStopWord(QStringView word)
{
    if (word.size() > longestStopWord)
        return false;
    // Heads first: a word is compared whole only when its head and length
    // agree. Plain arrays: this runs for every short word of every text.
    static const std::vector<StopHead> heads = [] {
        std::vector<StopHead> out;
        for (const QString &w : stopWords()) {
            const WordHead h = WordHead::of(w);
            out.push_back({h.bits, h.length});
        }
        return out;
    }();
    const WordHead head = WordHead::of(word);
    const StopHead *first = heads.data();
    const std::size_t n = heads.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (first[i].bits == head.bits && first[i].length == head.length && word == stopWords()[qsizetype(i)])
            return true;
    }
    return false;
}

bool letterOrDigit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    return QChar(c).isLetterOrNumber();
}

// Calls `take(start, length)` for each word of the lowered text.
template<typename Take>
void eachWord(const QString &lowered, Take take)
{
    const char16_t *text = reinterpret_cast<const char16_t *>(lowered.constData());
    const qsizetype n = lowered.size();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= n; ++i) {
        const bool inWord = i < n && letterOrDigit(text[i]);
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            const qsizetype length = i - start;
            if (length >= 3 && !isStopWord(QStringView(text + start, length)))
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

WordHead WordHead::of(QStringView word)
{
    WordHead head;
    head.length = word.size();
    const char16_t *chars = word.utf16();
    const qsizetype n = std::min<qsizetype>(word.size(), 4);
    for (qsizetype i = 0; i < n; ++i)
        head.bits |= quint64(chars[i]) << (16 * i);
    return head;
}

SearchKey::SearchKey(const QString &text)
{
    const QString lowered = text.toLower();
    eachWord(lowered, [&](qsizetype start, qsizetype length) {
        m_heads.append(WordHead::of(QStringView(lowered).sliced(start, length)));
    });
}

bool SearchKey::hasWordStarting(const WordHead &prefix) const
{
    // The prefix's characters, the rest of the word's head masked off.
    const quint64 mask = prefix.length >= 4 ? ~quint64(0) : (quint64(1) << (16 * prefix.length)) - 1;
    for (const WordHead &head : m_heads) {
        if (head.length >= prefix.length && (head.bits & mask) == prefix.bits)
            return true;
    }
    return false;
}

SearchQuery::SearchQuery(const QString &query) : SearchQuery(searchWords(query)) {}

SearchQuery::SearchQuery(const QStringList &words)
{
    for (const QString &word : words) {
        m_four.append(WordHead::of(QStringView(word).left(4)));
        m_three.append(WordHead::of(QStringView(word).left(3)));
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

QList<SearchKey> SearchKeyCache::keys(const QStringList &texts) { return keys(texts, nullptr); }

QList<SearchKey> SearchKeyCache::keys(const QStringList &texts, QString (*prepare)(const QString &))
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
            it = m_keys.insert(text, SearchKey(prepare ? prepare(text) : text));
        out.append(*it);
    }
    return out;
}

namespace {
// A word without its verb prefix, when at least four letters are left; else the word.
QString rootOf(const QString &word)
{
    static const char16_t *const prefixes[] = {u"пере", u"про", u"при", u"под", u"по", u"за", u"от", u"вы", u"до",
                                               u"на", u"об", u"со"};
    for (const char16_t *prefix : prefixes) {
        const QStringView p(prefix);
        if (word.startsWith(p) && word.size() - p.size() >= 4)
            return word.mid(p.size());
    }
    return word;
}
} // namespace

QString withWordRoots(const QString &text)
{
    QString out = text;
    for (const QString &word : searchWords(text)) {
        if (const QString root = rootOf(word); root != word)
            out += u' ' + root;
    }
    return out;
}

RootedQuery::RootedQuery(const QString &query)
{
    for (const QString &word : searchWords(query)) {
        m_words.append(SearchQuery(QStringList{word}));
        m_roots.append(SearchQuery(QStringList{rootOf(word)}));
    }
}

double RootedQuery::score(const SearchKey &key) const
{
    if (m_words.isEmpty())
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < m_words.size(); ++i)
        sum += std::max(m_words[i].score(key), m_roots[i].score(key));
    return sum / double(m_words.size());
}

double matchScore(const QStringList &query, const QString &text) { return SearchQuery(query).score(SearchKey(text)); }

double matchScore(const QString &query, const QString &text) { return matchScore(searchWords(query), text); }

} // namespace dunmar
