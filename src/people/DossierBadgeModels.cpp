#include "people/DossierBadgeModels.h"

#include "kit/MomentWatch.h"
#include "people/PeopleStore.h"

#include <QUuid>
#include "platform/Retarget.h"

namespace dunmar {

DossierWatch::DossierWatch(QObject *parent) : QObject(parent) {}

void DossierWatch::setStore(PeopleStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &PeopleStore::peopleChanged, this, &DossierWatch::reload);
    Q_EMIT storeChanged();
    reload();
}

void DossierWatch::setPersonId(const QString &id)
{
    if (m_personId == id)
        return;
    m_personId = id;
    Q_EMIT personIdChanged();
    reload();
}

void DossierWatch::reload()
{
    const QUuid id = QUuid::fromString(m_personId);
    const std::optional<Person> found = (m_store && !id.isNull()) ? m_store->findByID(id) : std::nullopt;
    m_found = found.has_value();
    m_person = found.value_or(Person());
    describe();
}

DunmarStatusModel::DunmarStatusModel(QObject *parent) : DossierWatch(parent)
{
    describe();
}

void DunmarStatusModel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    describe();
}

void DunmarStatusModel::setCachedNick(const QString &nick)
{
    if (m_cachedNick == nick)
        return;
    m_cachedNick = nick;
    Q_EMIT cachedNickChanged();
    describe();
}

QString DunmarStatusModel::nickText() const
{
    return m_status.nick ? QStringLiteral("· @") + *m_status.nick : QString();
}

QString DunmarStatusModel::accessibleName() const
{
    const QString nick = nickText();
    return nick.isEmpty() ? m_status.text : m_status.text + QLatin1Char(' ') + nick;
}

void DunmarStatusModel::describe()
{
    m_status = DossierLook::status(person(), m_compact,
                                   m_cachedNick.isEmpty() ? std::nullopt : std::optional<QString>(m_cachedNick));
    Q_EMIT lookChanged();
}

DossierAvatarModel::DossierAvatarModel(QObject *parent) : DossierWatch(parent), m_midnight(new MomentWatch(this))
{
    // A follow-up falls due when its day begins.
    connect(m_midnight, &MomentWatch::reached, this, &DossierAvatarModel::describe);
    m_midnight->watch({});
    describe();
}

void DossierAvatarModel::setSize(double size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    Q_EMIT sizeChanged();
    describe();
}

void DossierAvatarModel::describe()
{
    m_look = DossierLook::avatar(person(), m_size);
    m_initials = person().initials();
    Q_EMIT lookChanged();
}

} // namespace dunmar
