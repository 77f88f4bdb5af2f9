#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DelegationFlow;
class TeamStore;

// The person card's block of the assignments handed to one person: every
// assignment whose assignee is the name (lower-cased, exactly), in the
// store's order; the caption counts the open ones among all of them, the
// rows are the first `rowLimit`. The row's controls tick and send as the
// assignments tab does.
class PersonAssignmentsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_MOC_INCLUDE("team/DelegationFlow.h")
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::DelegationFlow *flow READ flow WRITE setFlow NOTIFY wiringChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY wiringChanged)
    // The block shows while the person has any assignment, done ones too.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int openCount READ openCount NOTIFY changed)
    // "Поручения · <open> открыто".
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The assignments tab's row maps, without the person, "last" on the final one.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit PersonAssignmentsModel(QObject *parent = nullptr);

    static constexpr int rowLimit = 8;

    TeamStore *team() const;
    void setTeam(TeamStore *team);
    DelegationFlow *flow() const;
    void setFlow(DelegationFlow *flow);
    QString name() const { return m_name; }
    void setName(const QString &name);

    bool shown() const { return m_total > 0; }
    int openCount() const { return m_open; }
    QString caption() const;
    QVariantList rows() const { return m_rows; }

    Q_INVOKABLE void toggleDone(const QString &id);
    Q_INVOKABLE void send(const QString &id);

Q_SIGNALS:
    void wiringChanged();
    void changed();

private:
    void refresh();

    QPointer<TeamStore> m_team;
    QPointer<DelegationFlow> m_flow;
    QString m_name;
    int m_total = 0;
    int m_open = 0;
    QVariantList m_rows;
};

} // namespace dunmar
