#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace dunmar {

// The words of a text worth matching: lower-case runs of letters and digits
// of at least three characters, stop words left out, in text order.
QStringList searchWords(const QString &text);

// A text made ready for matching once: its words (as above) kept as spans of
// the lowered text, so matching it allocates nothing.
class SearchKey
{
public:
    SearchKey() = default;
    explicit SearchKey(const QString &text);
    bool isEmpty() const { return m_spans.isEmpty(); }
    // Whether one of the words begins with `prefix`.
    bool hasWordStarting(QStringView prefix) const;

private:
    QString m_lowered;
    QList<std::pair<qsizetype, qsizetype>> m_spans;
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
    QStringList m_four, m_three;
};

// The keys of a store's texts, kept between searches: a text met before is
// not worked out again, so a search after a store change works out only
// the texts that changed.
class SearchKeyCache
{
public:
    QList<SearchKey> keys(const QStringList &texts);

private:
    QHash<QString, SearchKey> m_keys;
};

double matchScore(const QString &query, const QString &text);
// The same with the query's words worked out once, for searches of many items.
double matchScore(const QStringList &queryWords, const QString &text);

} // namespace dunmar
