#include "people/PeopleStripModel.h"

#include "kit/MomentWatch.h"
#include "kit/Navigation.h"
#include "cloud/DunmarCloud.h"
#include "people/NickRules.h"
#include "people/PeopleListModel.h"
#include "people/PeopleStore.h"

namespace dunmar {

PeopleStripModel::PeopleStripModel(PeopleStore *store, Navigation *nav, QObject *parent)
    : QObject(parent), m_nav(nav), m_midnight(new MomentWatch(this)), m_followUps(new PeopleListModel(this)),
      m_people(new PeopleListModel(this))
{
    connect(m_midnight, &MomentWatch::reached, this, &PeopleStripModel::refresh);
    setStore(store);
}

PeopleStore *PeopleStripModel::store() const
{
    return m_store;
}

Navigation *PeopleStripModel::nav() const
{
    return m_nav;
}

void PeopleStripModel::setStore(PeopleStore *store)
{
    if (m_store == store && m_storeLink)
        return;
    disconnect(m_storeLink);
    m_store = store;
    if (store)
        m_storeLink = connect(store, &PeopleStore::peopleChanged, this, &PeopleStripModel::refresh);
    refresh();
    Q_EMIT appChanged();
}

void PeopleStripModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

DunmarCloud *PeopleStripModel::cloud() const
{
    return m_cloud;
}

void PeopleStripModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, nullptr, this, nullptr);
    m_cloud = cloud;
    if (m_cloud) {
        connect(m_cloud, &DunmarCloud::accountChanged, this, &PeopleStripModel::appChanged);
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &PeopleStripModel::appChanged);
    }
    Q_EMIT appChanged();
}

bool PeopleStripModel::nicksAvailable() const
{
    return m_cloud && m_cloud->account() && dunmar::nicksAvailable(m_cloud->serverFeatures());
}

void PeopleStripModel::refresh()
{
    const QList<Person> all = m_store ? m_store->people() : QList<Person>();
    m_people->apply(all.mid(0, maxPeople));
    m_followUps->apply(m_store ? m_store->dueFollowUps().mid(0, maxFollowUps) : QList<Person>());
    m_midnight->watch({});
    const bool empty = all.isEmpty();
    if (empty != m_empty) {
        m_empty = empty;
        Q_EMIT emptyChanged();
    }
}

void PeopleStripModel::open(const QUuid &id)
{
    if (m_nav)
        m_nav->setOpenPerson(id);
}

} // namespace dunmar
