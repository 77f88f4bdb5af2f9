#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

namespace dunmar {

// The words of a text worth matching: lower-case runs of letters and digits
// of at least three characters, stop words left out, in text order.
QStringList searchWords(const QString &text);

// The first (at most four) characters of a word packed into one number, so
// that prefix tests are integer compares.
struct WordHead {
    quint64 bits = 0;
    qsizetype length = 0;
    static WordHead of(QStringView word);
};

// A text made ready for matching once: the heads of its words (as above).
class SearchKey
{
public:
    SearchKey() = default;
    explicit SearchKey(const QString &text);
    bool isEmpty() const { return m_heads.isEmpty(); }
    // Whether one of the words begins with the prefix (at most four characters).
    bool hasWordStarting(const WordHead &prefix) const;

private:
    QList<WordHead> m_heads;
};

// A query made ready for matching many texts.
class SearchQuery
{
public:
    explicit SearchQuery(const QString &query);
    explicit SearchQuery(const QStringList &words);
    // How well the query's words are found in the text, from 0 to 1: a word
    // counts whole when a text word begins with its first four characters,
    // half when only the first three agree.
    double score(const SearchKey &key) const;

private:
    QList<WordHead> m_four, m_three;
};

// The keys of a store's texts, kept between searches: a text met before is
// not worked out again, so a search after a store change works out only
// the texts that changed.
class SearchKeyCache
{
public:
    QList<SearchKey> keys(const QStringList &texts);
    // The same with each text made ready by `prepare` first (one cache, one `prepare`).
    QList<SearchKey> keys(const QStringList &texts, QString (*prepare)(const QString &));

private:
    QHash<QString, SearchKey> m_keys;
};

// A text with the roots of its prefixed words added ("Позвонить в банк" also
// says "звонить"), so that a word and its prefixed kin match ("звонок" and
// "позвонить").
QString withWordRoots(const QString &text);

// A query whose words each count in their own form or in their root,
// whichever is found better, in texts made ready by withWordRoots.
class RootedQuery
{
public:
    explicit RootedQuery(const QString &query);
    double score(const SearchKey &key) const;

private:
    QList<SearchQuery> m_words, m_roots;
};

double matchScore(const QString &query, const QString &text);
// The same with the query's words worked out once, for searches of many items.
double matchScore(const QStringList &queryWords, const QString &text);

} // namespace dunmar
