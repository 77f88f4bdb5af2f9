#include "team/DelegationBoard.h"

#include "kit/UiText.h"
#include "team/TaskStatus.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace dunmar {

namespace {

bool isWaiting(const Delegation &d)
{
    if (d.done || !d.state)
        return false;
    const auto status = taskStatusFromRaw(*d.state);
    return status && taskStatusNeedsAttention(*status);
}

constexpr qint64 noDue = std::numeric_limits<qint64>::max();

// Due dates compared as instants: an assignment is overdue when due before
// the start of today in the zone, which spares converting each due date.
qint64 startOfToday(const QDate &today, const QTimeZone &zone)
{
    return today.startOfDay(zone).toMSecsSinceEpoch();
}

// No due date counts as the most distant future.
qint64 dueKey(const Delegation &d)
{
    return d.due ? d.due->toMSecsSinceEpoch() : noDue;
}

bool overdueFrom(const Delegation &d, qint64 dayStart)
{
    return !d.done && d.due && d.due->toMSecsSinceEpoch() < dayStart;
}

} // namespace

QString boardToneName(BoardTone tone)
{
    switch (tone) {
    case BoardTone::Green: return QStringLiteral("green");
    case BoardTone::Coral: return QStringLiteral("coral");
    case BoardTone::Lavender: return QStringLiteral("lavender");
    case BoardTone::Amber: return QStringLiteral("amber");
    case BoardTone::Muted: return QStringLiteral("muted");
    case BoardTone::Secondary: return QStringLiteral("secondary");
    case BoardTone::Accent: return QStringLiteral("accent");
    }
    return {};
}

BoardStatus boardStatus(const Delegation &d, const QDate &today, const QTimeZone &zone)
{
    if (d.done)
        return {QStringLiteral("checkmark.circle.fill"), uiText("сделал"), BoardTone::Green, 1.0};
    if (d.isOverdue(today, zone))
        return {QStringLiteral("exclamationmark.circle"), uiText("просрочено"), BoardTone::Coral, 0.5};
    switch (d.state ? taskStatusFromRaw(*d.state).value_or(TaskStatus::Done) : TaskStatus::Done) {
    case TaskStatus::Accepted:
        return {QStringLiteral("hand.thumbsup"), uiText("принял"), BoardTone::Lavender, 0.35};
    case TaskStatus::Working:
        return {QStringLiteral("hammer"), uiText("в работе"), BoardTone::Lavender, 0.6};
    case TaskStatus::Help:
        return {QStringLiteral("hand.raised"), uiText("нужна помощь"), BoardTone::Amber, 0.3};
    case TaskStatus::Postpone:
        return {QStringLiteral("calendar.badge.clock"), uiText("просит перенести"), BoardTone::Amber, 0.3};
    case TaskStatus::Done: // reported done but not ticked, unknown or no state
        break;
    }
    if (d.deliveryFailed())
        return {QStringLiteral("exclamationmark.triangle"), deliveryFailedPhrase(), BoardTone::Amber, 0.12};
    return {QStringLiteral("paperplane"), d.sentAt ? uiText("отправлено") : uiText("не отправлено"), BoardTone::Muted,
            0.12};
}

BoardCounts boardCounts(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone)
{
    const qint64 dayStart = startOfToday(today, zone);
    BoardCounts c;
    for (const Delegation &d : items) {
        if (d.done) {
            ++c.done;
            continue;
        }
        ++c.open;
        c.overdue += overdueFrom(d, dayStart) ? 1 : 0;
        c.waiting += isWaiting(d) ? 1 : 0;
    }
    return c;
}

QList<BoardCounter> boardCounters(const BoardCounts &c)
{
    return {
        {uiText("в работе"), c.open, BoardTone::Lavender},
        {uiText("просрочено"), c.overdue, c.overdue > 0 ? BoardTone::Coral : BoardTone::Secondary},
        {uiText("ждут вас"), c.waiting, c.waiting > 0 ? BoardTone::Amber : BoardTone::Secondary},
        {uiText("сделано"), c.done, BoardTone::Green},
    };
}

QList<Delegation> boardTopRows(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone)
{
    constexpr qsizetype shown = 3;
    const qint64 dayStart = startOfToday(today, zone);
    QList<Delegation> out;
    QSet<QUuid> taken;
    const auto take = [&](const Delegation &d) {
        if (out.size() < shown && !taken.contains(d.id)) {
            taken.insert(d.id);
            out.append(d);
        }
    };
    for (qsizetype i = 0; i < items.size() && out.size() < shown; ++i)
        if (isWaiting(items[i]))
            take(items[i]);
    for (qsizetype i = 0; i < items.size() && out.size() < shown; ++i)
        if (overdueFrom(items[i], dayStart))
            take(items[i]);
    if (out.size() < shown) {
        std::vector<std::pair<qint64, qsizetype>> open;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (!items[i].done)
                open.emplace_back(dueKey(items[i]), i);
        std::stable_sort(open.begin(), open.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t k = 0; k < open.size() && out.size() < shown; ++k)
            take(items[open[k].second]);
    }
    return out;
}

QList<BoardGroupRows> boardGroupRows(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone)
{
    const qint64 dayStart = startOfToday(today, zone);
    // Each record's sort key worked out once.
    std::vector<qint64> due(size_t(items.size()));
    QList<BoardGroupRows> groups;
    std::vector<char> overdue;
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Delegation &d = items[i];
        due[size_t(i)] = dueKey(d);
        auto it = index.constFind(d.person);
        if (it == index.constEnd()) {
            it = index.insert(d.person, groups.size());
            groups.append(BoardGroupRows{d.person, {}, 0, 0});
            overdue.push_back(false);
        }
        BoardGroupRows &g = groups[*it];
        g.rows.append(i);
        (d.done ? g.done : g.open) += 1;
        overdue[size_t(*it)] = overdue[size_t(*it)] || overdueFrom(d, dayStart);
    }
    std::vector<qsizetype> order(size_t(groups.size()));
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = qsizetype(g);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (overdue[size_t(a)] != overdue[size_t(b)])
            return bool(overdue[size_t(a)]);
        return codePointLess(groups[a].person, groups[b].person);
    });
    QList<BoardGroupRows> out;
    out.reserve(groups.size());
    for (qsizetype g : order) {
        BoardGroupRows &group = groups[g];
        std::stable_sort(group.rows.begin(), group.rows.end(), [&](qsizetype x, qsizetype y) {
            if (items[x].done != items[y].done)
                return !items[x].done;
            return due[size_t(x)] < due[size_t(y)];
        });
        out.append(std::move(group));
    }
    return out;
}

QList<BoardGroup> boardGroups(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone)
{
    QList<BoardGroup> out;
    for (const BoardGroupRows &g : boardGroupRows(items, today, zone)) {
        BoardGroup group{g.person, {}, g.open, g.done};
        group.items.reserve(g.rows.size());
        for (qsizetype i : g.rows)
            group.items.append(items[i]);
        out.append(std::move(group));
    }
    return out;
}

QString boardSummary(int open, int done)
{
    return QString::number(open) + uiText(" в работе · ") + QString::number(done) + uiText(" сделано");
}

bool codePointLess(const QString &a, const QString &b)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(a.utf16());
    const char16_t *q = reinterpret_cast<const char16_t *>(b.utf16());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == q[i])
            continue;
        // A surrogate stands for a code point above every other unit's.
        const auto rank = [](char16_t u) { return QChar::isSurrogate(u) ? char32_t(u) + 0x10000 : char32_t(u); };
        return rank(p[i]) < rank(q[i]);
    }
    return a.size() < b.size();
}

} // namespace dunmar
