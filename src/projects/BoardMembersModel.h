#pragma once

#include "projects/Project.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class BoardSync;
class Timer;
class ProjectStore;

// The members sheet of one board: the invitation while it is local, the
// link, seats and members once shared, and what the owner or a member may do.
class BoardMembersModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_MOC_INCLUDE("projects/BoardSync.h")
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(dunmar::BoardSync *sync READ sync WRITE setSync NOTIFY appChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY appChanged)
    Q_PROPERTY(QString boardName READ boardName NOTIFY boardChanged)
    Q_PROPERTY(bool shared READ shared NOTIFY boardChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(QString shareLabel READ shareLabel NOTIFY workingChanged)
    Q_PROPERTY(QString link READ link NOTIFY boardChanged)
    Q_PROPERTY(QString linkSubject READ linkSubject NOTIFY boardChanged)
    Q_PROPERTY(QString linkMessage READ linkMessage NOTIFY boardChanged)
    Q_PROPERTY(bool inviteEnabled READ inviteEnabled NOTIFY boardChanged)
    Q_PROPERTY(QString seats READ seats NOTIFY boardChanged)
    // Each {"id", "name" (with " (вы)" for the user), "initial", "owner", "removable"}.
    Q_PROPERTY(QVariantList members READ members NOTIFY boardChanged)
    Q_PROPERTY(bool ownerView READ ownerView NOTIFY boardChanged)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY boardChanged)
    Q_PROPERTY(QString footnote READ footnote NOTIFY boardChanged)
    // The members button of the board: "Команда" while local, else the count.
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY boardChanged)
    // While the board screen shows a shared board: a pull at once, then every
    // 4 s, skipped while the program is not the active one.
    Q_PROPERTY(bool watching READ watching WRITE setWatching NOTIFY watchingChanged)
public:
    static constexpr qint64 pullEveryMs = 4000;
    explicit BoardMembersModel(QObject *parent = nullptr);

    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    BoardSync *sync() const;
    void setSync(BoardSync *sync);
    QString projectId() const;
    void setProjectId(const QString &id);

    QString boardName() const;
    bool shared() const;
    bool working() const { return m_working; }
    QString shareLabel() const;
    QString link() const;
    QString linkSubject() const;
    QString linkMessage() const;
    bool inviteEnabled() const;
    QString seats() const;
    QVariantList members() const;
    bool ownerView() const;
    QString leaveLabel() const;
    QString footnote() const;
    QString buttonLabel() const;
    bool watching() const { return m_watching; }
    void setWatching(bool on);
    // Whether the program is active (the application's state unless a test sets it).
    std::function<bool()> isActive;

    // What the sheet says of privacy while the board is local.
    static QString explanation();
    static QString privacyNote();

    // The sheet appeared: one pull of the board.
    Q_INVOKABLE void opened();
    // "Пригласить людей": ignored while a share is running.
    Q_INVOKABLE void share();
    Q_INVOKABLE void remove(const QString &memberId);
    // "Закрыть доступ всем" or "Выйти из проекта"; `left` follows whatever the result.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void appChanged();
    void boardChanged();
    void workingChanged();
    void left();
    void watchingChanged();

private:
    const Project *board() const;
    QList<Project::Member> memberList() const;

    QPointer<ProjectStore> m_store;
    QPointer<BoardSync> m_sync;
    QUuid m_id;
    bool m_working = false;
    bool m_watching = false;
    Timer *m_pull; // child
    void pull();
};

} // namespace dunmar
