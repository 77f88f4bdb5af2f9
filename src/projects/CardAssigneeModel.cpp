#include "projects/CardAssigneeModel.h"

#include "kit/UiText.h"
#include "people/PeopleStore.h"
#include "platform/JsonCoding.h"
#include "platform/Retarget.h"
#include "projects/ProjectStore.h"
#include "team/DelegationFlow.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QSet>
#include <QVariantMap>

namespace dunmar {

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kMostNames = 10;
}

CardAssigneeModel::CardAssigneeModel(QObject *parent) : QObject(parent)
{
    connect(this, &CardAssigneeModel::sourcesChanged, this, &CardAssigneeModel::changed);
}

ProjectStore *CardAssigneeModel::store() const { return m_store; }
TeamStore *CardAssigneeModel::team() const { return m_team; }
TeamMembers *CardAssigneeModel::members() const { return m_members; }
PeopleStore *CardAssigneeModel::people() const { return m_people; }
DelegationFlow *CardAssigneeModel::flow() const { return m_flow; }

void CardAssigneeModel::setStore(ProjectStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &ProjectStore::projectsChanged, this, &CardAssigneeModel::changed);
    Q_EMIT sourcesChanged();
}

void CardAssigneeModel::setTeam(TeamStore *team)
{
    if (!retarget(this, m_team, team))
        return;
    if (m_team)
        connect(m_team, &TeamStore::itemsChanged, this, &CardAssigneeModel::namesChanged);
    namesChanged();
    Q_EMIT sourcesChanged();
}

void CardAssigneeModel::setMembers(TeamMembers *members)
{
    if (!retarget(this, m_members, members))
        return;
    if (m_members)
        connect(m_members, &TeamMembers::changed, this, &CardAssigneeModel::namesChanged);
    namesChanged();
    Q_EMIT sourcesChanged();
}

void CardAssigneeModel::setPeople(PeopleStore *people)
{
    if (!retarget(this, m_people, people))
        return;
    if (m_people)
        connect(m_people, &PeopleStore::peopleChanged, this, &CardAssigneeModel::namesChanged);
    namesChanged();
    Q_EMIT sourcesChanged();
}

void CardAssigneeModel::setFlow(DelegationFlow *flow)
{
    if (m_flow == flow)
        return;
    m_flow = flow;
    Q_EMIT sourcesChanged();
}

QString CardAssigneeModel::projectId() const { return m_projectId.isNull() ? QString() : json::fromUuid(m_projectId); }
QString CardAssigneeModel::cardId() const { return m_cardId.isNull() ? QString() : json::fromUuid(m_cardId); }

void CardAssigneeModel::setProjectId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_projectId)
        return;
    m_projectId = uuid;
    Q_EMIT sourcesChanged();
}

void CardAssigneeModel::setCardId(const QString &id)
{
    const QUuid uuid = json::toUuid(id);
    if (uuid == m_cardId)
        return;
    m_cardId = uuid;
    Q_EMIT sourcesChanged();
}

void CardAssigneeModel::namesChanged()
{
    m_names.reset();
    Q_EMIT changed();
}

const Project *CardAssigneeModel::board() const
{
    return m_store ? m_store->find(m_projectId) : nullptr;
}

const Project::Card *CardAssigneeModel::card() const
{
    const Project *p = board();
    if (!p)
        return nullptr;
    const int k = p->indexOfCard(m_cardId);
    return k < 0 ? nullptr : &p->cards[k];
}

QStringList CardAssigneeModel::suggestedNames(const QList<cloud::Member> &members, const QStringList &people,
                                              const QStringList &frequent)
{
    QStringList out;
    QSet<QString> met;
    const auto take = [&](const QString &name) {
        if (out.size() >= kMostNames)
            return;
        const QString key = name.toLower();
        if (met.contains(key))
            return;
        met.insert(key);
        out << name;
    };
    for (const cloud::Member &m : members)
        if (!m.me)
            take(m.name);
    for (const QString &name : people)
        take(name);
    for (const QString &name : frequent)
        take(name);
    return out;
}

const QStringList &CardAssigneeModel::names() const
{
    if (!m_names)
        m_names = suggestedNames(m_members ? m_members->members() : QList<cloud::Member>(),
                                 m_people ? m_people->names() : QStringList(),
                                 m_team ? m_team->frequentNames() : QStringList());
    return *m_names;
}

QVariantList CardAssigneeModel::chips() const
{
    QVariantList out;
    const Project::Card *c = card();
    if (!c)
        return out;
    for (const QString &name : names())
        out << QVariantMap{{u"name"_s, name}, {u"on"_s, c->assignee && *c->assignee == name}};
    return out;
}

QString CardAssigneeModel::state() const
{
    const Project::Card *c = card();
    if (!c)
        return u"none"_s;
    if (c->delegationID)
        return u"handedOver"_s;
    // An empty name is no one to hand the card to.
    return c->assignee && !c->assignee->trimmed().isEmpty() ? u"ready"_s : u"none"_s;
}

QString CardAssigneeModel::handOverLabel() const
{
    const Project::Card *c = card();
    return c && c->assignee ? uiText("Поручить ") + *c->assignee : QString();
}

QString CardAssigneeModel::handedOverLabel() const
{
    return uiText("Поручено — статус в «Поручениях»");
}

QString CardAssigneeModel::sendName() const
{
    return state() == u"ready"_s ? *card()->assignee : QString();
}

QString CardAssigneeModel::sendLabel() const
{
    const QString name = sendName();
    return name.isEmpty() ? uiText("Отправить") : uiText("Отправить · поручить ") + name;
}

void CardAssigneeModel::pick(const QString &name)
{
    const Project::Card *c = card();
    if (!c)
        return;
    const bool clear = c->assignee && *c->assignee == name;
    const QUuid cardId = m_cardId;
    m_store->updateBoard(m_projectId, [&](Project &p) {
        const int k = p.indexOfCard(cardId);
        if (k < 0)
            return;
        if (clear)
            p.cards[k].assignee.reset();
        else
            p.cards[k].assignee = name;
    });
}

QString CardAssigneeModel::assignmentNote(const QString &boardName, const QString &cardNote)
{
    QString note = uiText("Проект «%1»").arg(boardName);
    if (!cardNote.isEmpty())
        note += u'\n' + cardNote;
    return note;
}

void CardAssigneeModel::handOverTo(const QString &name)
{
    const Project *p = board();
    const Project::Card *c = card();
    if (!p || !c || !m_flow || !m_team)
        return;
    QSet<QUuid> before;
    for (const Delegation &d : m_team->items())
        before.insert(d.id);
    // Taken before the flow runs: its stores' signals may change the board.
    const QString title = c->title;
    const std::optional<QDateTime> due = c->due;
    const QString note = assignmentNote(p->name, c->note);
    m_flow->delegate(title, name, std::nullopt, std::nullopt, due, note, std::nullopt, std::nullopt, true);
    std::optional<QUuid> made;
    for (const Delegation &d : m_team->items())
        if (!before.contains(d.id)) {
            made = d.id;
            break;
        }
    if (!made || !card())
        return;
    const QUuid cardId = m_cardId;
    m_store->updateBoard(m_projectId, [&](Project &board) {
        const int k = board.indexOfCard(cardId);
        if (k >= 0)
            board.cards[k].delegationID = made;
    });
}

void CardAssigneeModel::handOver()
{
    const QString name = sendName();
    if (!name.isEmpty())
        handOverTo(name);
}

QString CardAssigneeModel::sendHandOver()
{
    const QString name = sendName();
    if (!name.isEmpty())
        handOverTo(name);
    return name;
}

} // namespace dunmar
