#include "people/KnownAccountsModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "people/NickRules.h"
#include "people/PeopleStore.h"
#include "people/PersonInvites.h"
#include "platform/Retarget.h"

namespace dunmar {

KnownAccountsModel::KnownAccountsModel(QObject *parent)
    : QObject(parent)
{
    // The direct chats come from the chat list's last fetched rooms.
    connect(ChatRoomsSnapshot::shared(), &ChatRoomsSnapshot::changed, this, &KnownAccountsModel::changed);
}

DunmarCloud *KnownAccountsModel::cloud() const
{
    return m_cloud;
}

void KnownAccountsModel::setCloud(DunmarCloud *cloud)
{
    if (!retarget(this, m_cloud, cloud))
        return;
    if (m_cloud) {
        connect(m_cloud, &DunmarCloud::accountChanged, this, &KnownAccountsModel::changed);
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &KnownAccountsModel::changed);
    }
    Q_EMIT changed();
}

PeopleStore *KnownAccountsModel::store() const
{
    return m_store;
}

void KnownAccountsModel::setStore(PeopleStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &PeopleStore::peopleChanged, this, &KnownAccountsModel::changed);
    Q_EMIT changed();
}

Navigation *KnownAccountsModel::nav() const
{
    return m_nav;
}

void KnownAccountsModel::setNav(Navigation *nav)
{
    m_nav = nav;
    Q_EMIT changed();
}

QString KnownAccountsModel::personIdText() const
{
    return m_person.isNull() ? QString() : m_person.toString(QUuid::WithoutBraces);
}

void KnownAccountsModel::setPersonIdText(const QString &id)
{
    m_person = QUuid(id);
    Q_EMIT changed();
}

void KnownAccountsModel::setMembers(const QList<cloud::Member> &members)
{
    m_members = members;
    Q_EMIT changed();
}

QVariantList KnownAccountsModel::membersList() const
{
    QVariantList out;
    for (const cloud::Member &m : m_members)
        out.append(QVariantMap{{"id", m.id}, {"name", m.name}, {"me", m.me}, {"owner", m.owner}});
    return out;
}

void KnownAccountsModel::setMembersList(const QVariantList &members)
{
    QList<cloud::Member> list;
    for (const QVariant &v : members) {
        const QVariantMap m = v.toMap();
        cloud::Member member;
        member.id = m.value("id").toString();
        member.name = m.value("name").toString();
        member.me = m.value("me").toBool();
        member.owner = m.value("owner").toBool();
        if (!member.id.isEmpty())
            list << member;
    }
    setMembers(list);
}

QVariantList KnownAccountsModel::rows() const
{
    const std::optional<QString> own = m_cloud ? m_cloud->account() : std::nullopt;
    const auto person = m_store ? m_store->findByID(m_person) : std::nullopt;
    QVariantList out;
    const auto &snapshot = chatRoomsSnapshot();
    const QList<cloud::ChatRoom> rooms = snapshot ? snapshot->rooms : QList<cloud::ChatRoom>();
    for (const KnownAccount &known : knownAccounts(own, rooms, m_members)) {
        const auto owner = m_store ? m_store->findByAccount(known.account) : std::nullopt;
        const bool other = owner && (!person || owner->id != person->id);
        out.append(QVariantMap{{"account", known.account},
                               {"name", known.name},
                               {"note", other ? uiText("Уже в досье «") + owner->name + uiText("»") : QString()},
                               {"checked", person && person->account == known.account}});
    }
    return out;
}

bool KnownAccountsModel::nicksAvailable() const
{
    return m_cloud && m_cloud->account() && dunmar::nicksAvailable(m_cloud->serverFeatures());
}

bool KnownAccountsModel::linked() const
{
    const auto person = m_store ? m_store->findByID(m_person) : std::nullopt;
    return person && person->account;
}

void KnownAccountsModel::link(const QString &account, const QString &name)
{
    if (!isAccountId(account))
        return;
    if (m_store)
        m_store->linkAccount(m_person, account);
    PersonInvites(m_settings).forget(m_person);
    if (m_nav)
        m_nav->showNotice(QStringLiteral("person.crop.circle.badge.checkmark"), uiText("Досье связано: ") + name);
    Q_EMIT dismiss();
}

void KnownAccountsModel::unlink()
{
    if (m_store)
        if (auto person = m_store->findByID(m_person)) {
            person->account.reset();
            person->nick.reset();
            m_store->update(*person);
        }
    Q_EMIT dismiss();
}

} // namespace dunmar
