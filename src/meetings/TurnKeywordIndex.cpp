#include "meetings/TurnKeywordIndex.h"

#include "meetings/MeetingPlan.h"

#include <QSet>

namespace dunmar {

TurnKeywordIndex::TurnKeywordIndex(const QList<Turn> &turns) : m_turnCount(turns.size())
{
    for (qsizetype i = 0; i < turns.size(); ++i) {
        for (const QString &k : keywordSet(turns[i].text)) {
            const auto it = m_keywords.constFind(k);
            int at = 0;
            if (it == m_keywords.constEnd()) {
                at = int(m_turns.size());
                m_keywords.insert(k, at);
                m_turns.emplace_back();
            } else {
                at = *it;
            }
            m_turns[size_t(at)].push_back(int(i));
        }
    }
}

std::optional<qsizetype> TurnKeywordIndex::sourceTurn(const PlanTask &task) const
{
    if (m_turnCount == 0)
        return std::nullopt;
    const QSet<QString> q = keywordSet(task.quote.value_or(QString()));
    const qsizetype t = q.size() < 3 ? 1 : q.size() <= 5 ? q.size() / 2 : 3;
    if (auto found = bestTurn(q, t))
        return found;
    const QSet<QString> title = keywordSet(task.title + u' ' + task.detail.value_or(QString()));
    return bestTurn(title, std::min<qsizetype>(title.size(), 2));
}

std::optional<qsizetype> TurnKeywordIndex::bestTurn(const QSet<QString> &keywords, qsizetype threshold) const
{
    if (keywords.isEmpty())
        return std::nullopt;
    // Per turn: the keywords it says, and those its window says.
    std::vector<int> own(size_t(m_turnCount), 0), window(size_t(m_turnCount), 0);
    for (const QString &k : keywords) {
        const auto it = m_keywords.constFind(k);
        if (it == m_keywords.constEnd())
            continue;
        int previous = -2;
        for (const int turn : m_turns[size_t(*it)]) {
            ++own[size_t(turn)];
            ++window[size_t(turn)];
            // The window before this turn holds it too, unless that turn said it already.
            if (turn > 0 && previous != turn - 1)
                ++window[size_t(turn - 1)];
            previous = turn;
        }
    }
    std::optional<qsizetype> best;
    int bestScore = -1; // twice the score, so halves stay whole
    for (qsizetype i = 0; i < m_turnCount; ++i) {
        if (window[size_t(i)] < threshold)
            continue;
        const int score = 2 * window[size_t(i)] + own[size_t(i)];
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

} // namespace dunmar
