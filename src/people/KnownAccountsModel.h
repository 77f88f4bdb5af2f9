#pragma once

#include "cloud/CloudRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DunmarCloud;
class Navigation;
class PeopleStore;
class SettingsSuite;

// "Кто это в Дунмаре?" for one dossier person: the accounts the user knows
// (direct chats of the chat list's last rooms, team members), and
// linking or unlinking the chosen one.
class KnownAccountsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::PeopleStore *store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString personId READ personIdText WRITE setPersonIdText NOTIFY changed)
    // Team members as {"id", "name", "me"} maps.
    Q_PROPERTY(QVariantList members READ membersList WRITE setMembersList NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool nicksAvailable READ nicksAvailable NOTIFY changed)
    Q_PROPERTY(bool linked READ linked NOTIFY changed)
public:
    explicit KnownAccountsModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    PeopleStore *store() const;
    void setStore(PeopleStore *store);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    void setSettings(SettingsSuite *settings) { m_settings = settings; }
    QString personIdText() const;
    void setPersonIdText(const QString &id);
    void setMembers(const QList<cloud::Member> &members);
    QVariantList membersList() const;
    void setMembersList(const QVariantList &members);

    // {"account", "name", "note" (held by another dossier), "checked" (this one's)}.
    QVariantList rows() const;
    bool nicksAvailable() const;
    // The dossier person has an account.
    bool linked() const;

    Q_INVOKABLE void link(const QString &account, const QString &name);
    Q_INVOKABLE void unlink();

Q_SIGNALS:
    void changed();
    void dismiss();

private:
    QPointer<DunmarCloud> m_cloud;
    QPointer<PeopleStore> m_store;
    QPointer<Navigation> m_nav;
    SettingsSuite *m_settings = nullptr;
    QUuid m_person;
    QList<cloud::Member> m_members;
};

} // namespace dunmar
