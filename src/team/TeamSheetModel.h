#pragma once

#include "cloud/CloudRecords.h"
#include "team/DelegationBoard.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <optional>

namespace dunmar {

class DunmarCloud;
class TeamMembers;

// The team screen: the team's name and seats, renaming it, its members with
// the invitation and the removal, and the team board of assignments that go
// through the back end. It keeps no team data: each load asks the back end
// for the members and the board; only the load started last applies.
class TeamSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("team/TeamMembers.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY wiringChanged)
    Q_PROPERTY(dunmar::TeamMembers *members READ members WRITE setMembers NOTIFY wiringChanged)
    // The header.
    Q_PROPERTY(bool inTeam READ inTeam NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString seatLine READ seatLine NOTIFY changed)
    Q_PROPERTY(bool canRename READ canRename NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool renaming READ renaming NOTIFY changed)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    // The members: {"id", "name", "initial", "label", "owner", "countText", "removable", "last"}.
    Q_PROPERTY(QVariantList memberRows READ memberRows NOTIFY changed)
    Q_PROPERTY(bool inviteShown READ inviteShown NOTIFY changed)
    Q_PROPERTY(QString inviteLabel READ inviteLabel NOTIFY changed)
    Q_PROPERTY(QString inviteLink READ inviteLink NOTIFY changed)
    Q_PROPERTY(QString inviteMessage READ inviteMessage NOTIFY changed)
    Q_PROPERTY(QString codeLine READ codeLine NOTIFY changed)
    // The removal being confirmed.
    Q_PROPERTY(bool removing READ removing NOTIFY changed)
    Q_PROPERTY(QString removeAction READ removeAction NOTIFY changed)
    // The team board.
    Q_PROPERTY(QString boardCaption READ boardCaption NOTIFY changed)
    Q_PROPERTY(QVariantList boardCounters READ boardCounters NOTIFY changed)
    Q_PROPERTY(bool boardEmptyShown READ boardEmptyShown NOTIFY changed)
    // {"name", "rows": [{"id", "title", "icon", "tone", "done", "dueText"}]}.
    Q_PROPERTY(QVariantList boardGroups READ boardGroups NOTIFY changed)
public:
    explicit TeamSheetModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    TeamMembers *members() const;
    void setMembers(TeamMembers *members);

    bool inTeam() const;
    QString title() const;
    QString seatLine() const;
    bool canRename() const;
    bool loading() const { return m_loading; }
    bool renaming() const { return m_renaming; }
    QString newName() const { return m_newName; }
    void setNewName(const QString &name);

    QVariantList memberRows() const;
    bool inviteShown() const;
    int freeSeats() const;
    QString inviteLabel() const;
    QString inviteLink() const;
    QString inviteMessage() const;
    QString codeLine() const;
    bool removing() const { return m_removing.has_value(); }
    QString removeAction() const;

    bool isOwner() const { return m_isOwner; }
    const QList<cloud::BoardTask> &board() const { return m_board; }
    QString boardCaption() const;
    QVariantList boardCounters() const;
    bool boardEmptyShown() const { return m_board.isEmpty() && !m_loading; }
    QVariantList boardGroups() const;

    // The load: the members first, then the board, whichever answers first.
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // Rename: the field starts with the team's name; saving sends it as typed.
    Q_INVOKABLE void beginRename();
    Q_INVOKABLE void saveRename();
    QCoro::Task<> saveRenameNow();
    Q_INVOKABLE void cancelRename();
    // Removal: the control asks, the dialog confirms or closes.
    Q_INVOKABLE void askRemove(const QString &memberId);
    Q_INVOKABLE void confirmRemove();
    QCoro::Task<> confirmRemoveNow();
    Q_INVOKABLE void closeRemove();

    // The board's rules, for tests.
    static BoardCounts boardCounts(const QList<cloud::BoardTask> &tasks, const QDate &today, const QTimeZone &zone);
    struct Group {
        QString name;
        QList<cloud::BoardTask> tasks;
    };
    static QList<Group> groups(const QList<cloud::BoardTask> &tasks);
    // The status icon and its tone of a task's state.
    static std::pair<QString, BoardTone> mark(const QString &state);
    // Open board tasks given to the name exactly.
    static int inHand(const QList<cloud::BoardTask> &tasks, const QString &name);

Q_SIGNALS:
    void wiringChanged();
    void changed();
    void newNameChanged();

private:
    QPointer<DunmarCloud> m_cloud;
    QPointer<TeamMembers> m_members;
    QList<cloud::BoardTask> m_board;
    bool m_isOwner = false;
    bool m_loading = true;
    bool m_renaming = false;
    QString m_newName;
    std::optional<cloud::Member> m_removing;
    quint64 m_started = 0; // the number of the latest load
};

} // namespace dunmar
