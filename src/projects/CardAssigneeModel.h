#pragma once

#include "cloud/CloudRecords.h"
#include "projects/Project.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DelegationFlow;
class PeopleStore;
class ProjectStore;
class TeamMembers;
class TeamStore;

// Who does a card: the suggested names as chips, and the hand-over of the card
// to that person as an assignment, which then follows its status in the team
// tab. The card keeps the assignment's id; changing the name afterwards makes
// no second one.
class CardAssigneeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_MOC_INCLUDE("team/TeamMembers.h")
    Q_MOC_INCLUDE("team/DelegationFlow.h")
    Q_MOC_INCLUDE("people/PeopleStore.h")
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::TeamMembers *members READ members WRITE setMembers NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::PeopleStore *people READ people WRITE setPeople NOTIFY sourcesChanged)
    Q_PROPERTY(dunmar::DelegationFlow *flow READ flow WRITE setFlow NOTIFY sourcesChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY sourcesChanged)
    Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY sourcesChanged)
    // Each {"name", "on"}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // "none", "ready" (a name that is not blank, not handed over) or "handedOver".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString handOverLabel READ handOverLabel NOTIFY changed)
    Q_PROPERTY(QString handedOverLabel READ handedOverLabel CONSTANT)
    // The name send hands the card to; empty when send only saves.
    Q_PROPERTY(QString sendName READ sendName NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
public:
    explicit CardAssigneeModel(QObject *parent = nullptr);

    ProjectStore *store() const;
    void setStore(ProjectStore *store);
    TeamStore *team() const;
    void setTeam(TeamStore *team);
    TeamMembers *members() const;
    void setMembers(TeamMembers *members);
    PeopleStore *people() const;
    void setPeople(PeopleStore *people);
    DelegationFlow *flow() const;
    void setFlow(DelegationFlow *flow);
    QString projectId() const;
    void setProjectId(const QString &id);
    QString cardId() const;
    void setCardId(const QString &id);

    QVariantList chips() const;
    QString state() const;
    QString handOverLabel() const;
    QString handedOverLabel() const;
    QString sendName() const;
    QString sendLabel() const;

    // A tap on a name chip: the current name clears, any other is set.
    Q_INVOKABLE void pick(const QString &name);
    // "Поручить": the card to its assignee as an assignment, linked by id.
    Q_INVOKABLE void handOver();
    // What send does here: hands the card over when it has a name and is not
    // handed over yet; returns that name, or empty.
    Q_INVOKABLE QString sendHandOver();

    // The team's members other than the user, then the dossier, then earlier
    // assignees; each name once ignoring case, spelled as first met; ten.
    static QStringList suggestedNames(const QList<cloud::Member> &members, const QStringList &people,
                                      const QStringList &frequent);
    // The note of the assignment made from a card of a board.
    static QString assignmentNote(const QString &boardName, const QString &cardNote);

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    const Project *board() const;
    const Project::Card *card() const;
    const QStringList &names() const;
    void namesChanged();
    void handOverTo(const QString &name);

    QPointer<ProjectStore> m_store;
    QPointer<TeamStore> m_team;
    QPointer<TeamMembers> m_members;
    QPointer<PeopleStore> m_people;
    QPointer<DelegationFlow> m_flow;
    QUuid m_projectId;
    QUuid m_cardId;
    mutable std::optional<QStringList> m_names; // until a source changes
};

} // namespace dunmar
