#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DunmarCloud;
class MomentWatch;
class Navigation;
class PeopleListModel;
class PeopleStore;

// What the people strip shows: up to 3 due follow-ups, up to 20 dossiers
// newest first, or the empty card; a tap opens the person's card.
class PeopleStripModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_PROPERTY(dunmar::PeopleStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY appChanged)
    // The header's "По нику": signed in to a back end that offers nicknames.
    Q_PROPERTY(bool nicksAvailable READ nicksAvailable NOTIFY appChanged)
    Q_PROPERTY(dunmar::PeopleListModel *followUps READ followUps CONSTANT)
    Q_PROPERTY(dunmar::PeopleListModel *people READ people CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
public:
    explicit PeopleStripModel(PeopleStore *store = nullptr, Navigation *nav = nullptr, QObject *parent = nullptr);

    static constexpr int maxFollowUps = 3;
    static constexpr int maxPeople = 20;

    PeopleStore *store() const;
    void setStore(PeopleStore *store);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    bool nicksAvailable() const;

    PeopleListModel *followUps() const { return m_followUps; }
    PeopleListModel *people() const { return m_people; }
    bool empty() const { return m_empty; }

    // Rebuilds both lists (the follow-ups depend on today).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void open(const QUuid &id);

Q_SIGNALS:
    void emptyChanged();
    void appChanged();

private:
    QPointer<PeopleStore> m_store;
    QPointer<Navigation> m_nav;
    QPointer<DunmarCloud> m_cloud;
    QMetaObject::Connection m_storeLink;
    MomentWatch *m_midnight; // child: a follow-up turns due at a day's start
    PeopleListModel *m_followUps;
    PeopleListModel *m_people;
    bool m_empty = true;
};

} // namespace dunmar
