#pragma once

#include "people/AccountWipe.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class MeetingStore;
class Navigation;
class TaskStore;

// The account part of the profile: the sign-in line, the account facts and
// the two destructive flows: deleting a signed-in account, or erasing a
// device account's data in the cloud, each followed by the local wipe.
class AccountSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("tasks/TaskStore.h")
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY changed)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY changed)
    // The assignments store; the wipe calls its clear(), which empties it and removes its file.
    Q_PROPERTY(QObject *team READ team WRITE setTeam NOTIFY changed)
    Q_PROPERTY(QString signInLine READ signInLine NOTIFY changed)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString teamName READ teamName NOTIFY changed)
    Q_PROPERTY(QString accountShort READ accountShort NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(bool wipeLocal READ wipeLocal WRITE setWipeLocal NOTIFY changed)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY changed)
public:
    explicit AccountSectionModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    TaskStore *tasks() const;
    void setTasks(TaskStore *tasks);
    MeetingStore *meetings() const;
    void setMeetings(MeetingStore *meetings);
    QObject *team() const { return m_team; }
    void setTeam(QObject *team);
    // The wipe's vault, settings and folders (the program's unless set).
    void setWipe(const AccountWipe &wipe) { m_wipe = wipe; m_wipeSet = true; }

    bool hasAccount() const;
    bool signedIn() const;
    QString signInLine() const;
    QString teamName() const;
    // The first 8 characters of the account id and "…".
    QString accountShort() const;
    bool deleting() const { return m_deleting; }
    bool wipeLocal() const { return m_wipeLocal; }
    void setWipeLocal(bool v);
    QString deleteMessage() const;

    Q_INVOKABLE void copyAccount();
    // Deletes (signed in) or erases (device account); a delete wipes the
    // device's tasks, notes and meetings when asked.
    Q_INVOKABLE void removeAccount(bool wipeDeviceData);
    QCoro::Task<> removeNow(bool wipeDeviceData);

Q_SIGNALS:
    void changed();
    // After a successful run; a delete has cleared the saved name.
    void removed(bool deleted);

private:
    AccountWipe wipeSetup() const;
    void notice(const QString &icon, const QString &text);

    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QPointer<TaskStore> m_tasks;
    QPointer<MeetingStore> m_meetings;
    QPointer<QObject> m_team;
    AccountWipe m_wipe;
    bool m_wipeSet = false;
    bool m_deleting = false;
    bool m_wipeLocal = true;
};

} // namespace dunmar
