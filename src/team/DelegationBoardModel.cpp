#include "team/DelegationBoardModel.h"

#include "kit/Formatters.h"
#include "kit/MomentWatch.h"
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

void DelegationBoardModel::BoardPlace::apply(QVariantMap &row) const
{
    row.insert(QStringLiteral("person"), person);
    // Only the group's heading shows the summary: the other rows keep still while it changes.
    if (first)
        row.insert(QStringLiteral("summary"), summary);
    else
        row.remove(QStringLiteral("summary"));
    row.insert(QStringLiteral("groupFirst"), first);
    row.insert(QStringLiteral("groupLast"), last);
}

DelegationBoardModel::DelegationBoardModel(QObject *parent)
    : QObject(parent), m_rows(new LazyKeyedListModel([this](const QString &key) { return makeRow(key); }, {}, this)),
      m_watch(new MomentWatch(this))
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
    m_cache.clear();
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

    // Rows tell overdue by the day and word it in the language: either anew describes them anew.
    m_today = today;
    m_zone = zone;
    m_cache.begin(today.toString(Qt::ISODate) + QString::fromUtf8(zone.id())
                  + (appLanguageIsEnglish() ? QStringLiteral("|en") : QStringLiteral("|ru")));
    QStringList keys, stale;
    keys.reserve(m_listed ? items.size() : 0);
    for (const BoardGroupRows &g : m_listed ? boardGroupRows(items, today, zone) : QList<BoardGroupRows>()) {
        const QString summary = boardSummary(g.open, g.done);
        for (qsizetype i = 0; i < g.rows.size(); ++i) {
            const qsizetype at = g.rows[i];
            m_cache.add(items[at], at, m_team->revisionAt(at),
                        BoardPlace{g.person, i == 0 ? summary : QString(), i == 0, i == g.rows.size() - 1}, keys, stale);
        }
    }
    m_cache.end();
    m_rows->setKeys(keys, stale);
    m_watch->watch({});
    Q_EMIT changed();
}

QVariantMap DelegationBoardModel::makeRow(const QString &key) const
{
    const auto *entry = m_cache.find(QUuid::fromString(key));
    if (!m_team || !entry || entry->at >= m_team->count() || m_team->items()[entry->at].id != entry->id)
        return {};
    QVariantMap row = describe(m_team->items()[entry->at], m_today, m_zone);
    entry->place.apply(row);
    return row;
}

} // namespace dunmar
