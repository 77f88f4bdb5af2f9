#include "team/PersonAssignmentsModel.h"

#include "kit/UiText.h"
#include "people/PersonCardRules.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "team/DelegationFlow.h"
#include "team/TeamStore.h"
#include "team/TeamTabModel.h"

#include <qcorotask.h>

namespace dunmar {

PersonAssignmentsModel::PersonAssignmentsModel(QObject *parent)
    : QObject(parent)
{
}

TeamStore *PersonAssignmentsModel::team() const
{
    return m_team;
}

void PersonAssignmentsModel::setTeam(TeamStore *team)
{
    if (!retarget(this, m_team, team))
        return;
    if (m_team)
        connect(m_team, &TeamStore::itemsChanged, this, &PersonAssignmentsModel::refresh);
    Q_EMIT wiringChanged();
    refresh();
}

DelegationFlow *PersonAssignmentsModel::flow() const
{
    return m_flow;
}

void PersonAssignmentsModel::setFlow(DelegationFlow *flow)
{
    m_flow = flow;
    Q_EMIT wiringChanged();
}

void PersonAssignmentsModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT wiringChanged();
    refresh();
}

QString PersonAssignmentsModel::caption() const
{
    return uiText("Поручения · ") + QString::number(m_open) + uiText(" открыто");
}

void PersonAssignmentsModel::refresh()
{
    m_total = 0;
    m_open = 0;
    m_rows.clear();
    if (m_team) {
        const QDate today = Clock::instance().localNow().date();
        const QTimeZone zone = Clock::instance().timeZone();
        const QString key = PersonCard::assigneeKey(m_name);
        for (const Delegation &d : m_team->items()) {
            if (PersonCard::assigneeKey(d.person) != key)
                continue;
            ++m_total;
            if (!d.done)
                ++m_open;
            if (m_rows.size() < rowLimit)
                m_rows << TeamTabModel::describe(d, false, today, zone);
        }
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QVariantMap row = m_rows[i].toMap();
        row.insert(QStringLiteral("last"), i == m_rows.size() - 1);
        m_rows[i] = row;
    }
    Q_EMIT changed();
}

void PersonAssignmentsModel::toggleDone(const QString &id)
{
    if (!m_team || !m_flow)
        return;
    if (const auto d = m_team->find(QUuid::fromString(id)))
        m_flow->updateState(d->id, !d->done, true, true);
}

void PersonAssignmentsModel::send(const QString &id)
{
    if (!m_team || !m_flow)
        return;
    if (const auto d = m_team->find(QUuid::fromString(id)))
        QCoro::connect(m_flow->share(*d), this, [] {});
}

} // namespace dunmar
