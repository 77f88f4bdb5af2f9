#pragma once

#include "meetings/Meeting.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace dunmar {

// The keyword sets of a transcript's turns, kept by keyword: which turns say
// each one. Made once per transcript, it finds the source turn of every task
// of the meeting without going over each turn's set again.
class TurnKeywordIndex
{
public:
    explicit TurnKeywordIndex(const QList<Turn> &turns);

    // The turn the task was said in: the best turn for the quote's keywords,
    // else for those of the title and detail; none when nothing qualifies.
    std::optional<qsizetype> sourceTurn(const PlanTask &task) const;
    qsizetype turnCount() const { return m_turnCount; }

private:
    // The best turn for a set of keywords: the turn and the next one (its
    // window) share at least `threshold` of them; most in the window plus
    // half of those in the turn itself, the earliest on a tie.
    std::optional<qsizetype> bestTurn(const QSet<QString> &keywords, qsizetype threshold) const;

    qsizetype m_turnCount = 0;
    QHash<QString, int> m_keywords;       // keyword: its place in m_turns
    std::vector<std::vector<int>> m_turns; // the turns saying each keyword, in order
};

} // namespace dunmar
