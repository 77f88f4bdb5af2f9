#include "team/DelegationBoardModel.h"

#include "app/kit/MomentWatch.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "team/DelegationBoard.h"
#include "team/MemberInitials.h"
#include "team/TeamStore.h"

namespace dunmar {

namespace {

QVariantMap describe(const Delegation &d, const QDate &today, const QTimeZone &zone)
{
    const BoardStatus status = boardStatus(d, today, zone);
    return {
        {QStringLiteral("id"), d.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("title"), d.title},
        {QStringLiteral("initial"), memberInitial(d.person)},
        {QStringLiteral("done"), d.done},
        {QStringLiteral("icon"), status.icon},
        {QStringLiteral("word"), status.word},
        {QStringLiteral("tone"), boardToneName(status.tone)},
        {QStringLiteral("progress"), status.progress},
    };
}

} // namespace

DelegationBoardModel::DelegationBoardModel(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel(this)), m_watch(new MomentWatch(this))
{
    connect(m_watch, &MomentWatch::reached, this, &DelegationBoardModel::refresh);
    refresh();
}

TeamStore *DelegationBoardModel::team() const
{
    return m_team;
}

void DelegationBoardModel::setTeam(TeamStore *team)
{
    if (!retarget(this, m_team, team))
        return;
    if (m_team)
        connect(m_team, &TeamStore::itemsChanged, this, &DelegationBoardModel::refresh);
    Q_EMIT teamChanged();
    refresh();
}

void DelegationBoardModel::setListed(bool listed)
{
    if (m_listed == listed)
        return;
    m_listed = listed;
    refresh();
}

void DelegationBoardModel::refresh()
{
    const Clock &clock = Clock::instance();
    const QDate today = clock.localNow().date();
    const QTimeZone zone = clock.timeZone();
    static const QList<Delegation> none;
    const QList<Delegation> &items = m_team ? m_team->items() : none;

    m_shown = !items.isEmpty();
    m_counters.clear();
    for (const BoardCounter &c : boardCounters(boardCounts(items, today, zone)))
        m_counters.append(QVariantMap{{QStringLiteral("label"), c.label},
                                      {QStringLiteral("count"), c.count},
                                      {QStringLiteral("tone"), boardToneName(c.tone)}});
    m_topRows.clear();
    for (const Delegation &d : boardTopRows(items, today, zone))
        m_topRows.append(describe(d, today, zone));

    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(m_listed ? items.size() : 0);
    keys.reserve(m_listed ? items.size() : 0);
    for (const BoardGroup &g : m_listed ? boardGroups(items, today, zone) : QList<BoardGroup>()) {
        for (qsizetype i = 0; i < g.items.size(); ++i) {
            QVariantMap row = describe(g.items[i], today, zone);
            row.insert(QStringLiteral("person"), g.person);
            row.insert(QStringLiteral("summary"), boardSummary(g.open, g.done));
            row.insert(QStringLiteral("groupFirst"), i == 0);
            row.insert(QStringLiteral("groupLast"), i == g.items.size() - 1);
            keys.append(row.value(QStringLiteral("id")).toString());
            rows.append(std::move(row));
        }
    }
    m_rows->setRows(std::move(rows), std::move(keys));
    m_watch->watch({});
    Q_EMIT changed();
}

} // namespace dunmar
