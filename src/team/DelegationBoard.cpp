#include "team/DelegationBoard.h"

#include "app/kit/UiText.h"
#include "team/TaskStatus.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace dunmar {

namespace {

bool isWaiting(const Delegation &d)
{
    if (d.done || !d.state)
        return false;
    const auto status = taskStatusFromRaw(*d.state);
    return status && taskStatusNeedsAttention(*status);
}

// Earlier due first; no due date counts as the most distant future.
bool dueBefore(const Delegation &a, const Delegation &b)
{
    return a.due && (!b.due || *a.due < *b.due);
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
    return {QStringLiteral("paperplane"), d.sentAt ? uiText("отправлено") : uiText("не отправлено"), BoardTone::Muted,
            0.12};
}

BoardCounts boardCounts(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone)
{
    BoardCounts c;
    for (const Delegation &d : items) {
        if (d.done) {
            ++c.done;
            continue;
        }
        ++c.open;
        c.overdue += d.isOverdue(today, zone) ? 1 : 0;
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
    QList<Delegation> out;
    QSet<QUuid> taken;
    const auto take = [&](const Delegation &d) {
        if (out.size() < shown && !taken.contains(d.id)) {
            taken.insert(d.id);
            out.append(d);
        }
    };
    for (const Delegation &d : items)
        if (isWaiting(d))
            take(d);
    for (const Delegation &d : items)
        if (out.size() < shown && d.isOverdue(today, zone))
            take(d);
    if (out.size() < shown) {
        QList<Delegation> open;
        for (const Delegation &d : items)
            if (!d.done)
                open.append(d);
        std::stable_sort(open.begin(), open.end(), dueBefore);
        for (const Delegation &d : std::as_const(open))
            take(d);
    }
    return out;
}

QList<BoardGroup> boardGroups(const QList<Delegation> &items, const QDate &today, const QTimeZone &zone)
{
    // Sorted as indices into the store's list; each record is copied once, into its place.
    struct Group {
        QString person;
        QList<qsizetype> rows;
        int open = 0, done = 0;
        bool overdue = false;
    };
    QList<Group> groups;
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Delegation &d = items[i];
        auto it = index.constFind(d.person);
        if (it == index.constEnd()) {
            it = index.insert(d.person, groups.size());
            groups.append(Group{d.person, {}, 0, 0, false});
        }
        Group &g = groups[*it];
        g.rows.append(i);
        (d.done ? g.done : g.open) += 1;
        g.overdue = g.overdue || d.isOverdue(today, zone);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        if (a.overdue != b.overdue)
            return a.overdue;
        return codePointLess(a.person, b.person);
    });
    QList<BoardGroup> out;
    out.reserve(groups.size());
    for (Group &g : groups) {
        std::stable_sort(g.rows.begin(), g.rows.end(), [&items](qsizetype x, qsizetype y) {
            const Delegation &a = items[x];
            const Delegation &b = items[y];
            if (a.done != b.done)
                return !a.done;
            return dueBefore(a, b);
        });
        BoardGroup group{g.person, {}, g.open, g.done};
        group.items.reserve(g.rows.size());
        for (qsizetype i : std::as_const(g.rows))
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
