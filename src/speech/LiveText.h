#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace dunmar {

// One shown token of the live transcript. `born` is in seconds since
// 2001-01-01 UTC, the moment the token first appeared.
struct LiveToken
{
    enum class Kind { Word, Filler, Punct };
    qint64 id = 0;
    QString text;
    Kind kind = Kind::Word;
    double born = 0;
    bool operator==(const LiveToken &) const = default;
};

// The live transcript of a running recording: the latest whole transcript
// as tokens, keeping the identity and birth of every token already shown.
struct LiveText
{
    QList<LiveToken> tokens;
    qint64 nextID = 0;
    QStringList fillers;
    bool removeFillers = true;

    bool operator==(const LiveText &) const = default;

    // Rebuilds the tokens from the whole transcript; the unchanged prefix
    // (same kinds, same text in any letter case) keeps its tokens.
    void update(const QString &transcript, double now);
    int wordCount() const;
    int fillerCount() const;
    // The words and punctuation without fillers.
    QString plainText() const;
    // What the live pane shows at `now`: words, punctuation, and fillers
    // while they are at most fillerLife old (always when removal is off).
    static constexpr double fillerLife = 1.5;
    QString shownText(double now) const;
    // Seconds since 2001-01-01 UTC of the clock's now (the unit of `born`).
    static double clockNow();

    static QList<std::pair<QString, LiveToken::Kind>> tokenize(const QString &transcript, const QStringList &fillers);
};

} // namespace dunmar
