#pragma once

#include "projects/Project.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class Navigation;
class ProjectStore;

// Keeps shared boards equal on every member's device: a change pushes the
// whole board after a quiet second, pulls send the version held, replies go
// to the store's merge. Also shares, joins and leaves boards, and moves their
// files through the back end's storage. Main thread only.
class BoardSync : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the board sync")
public:
    BoardSync(ProjectStore *store, DunmarCloud *cloud, Navigation *nav, QObject *parent = nullptr);
    ~BoardSync() override;

    static constexpr qint64 pushDelayMs = 1000;
    static constexpr qint64 openJoinedDelayMs = 400;
    static constexpr int maxMembers = 20;

    // Cancels the board's pending push and schedules a new one.
    void scheduleBoardPush(const QUuid &boardId);
    bool pushPending(const QUuid &boardId) const { return m_pushes.contains(boardId); }
    // One exchange: the whole board with `push`, else the version held.
    QCoro::Task<> syncBoard(QUuid boardId, bool push);
    // Merges a reply into the board on a worker, over a copy (again here if
    // the store changed meanwhile); true when local changes remain to push.
    QCoro::Task<bool> applyReply(QJsonObject reply, QUuid boardId);
    // A pull of every shared board, side by side.
    void pullSharedBoards();

    // The store's hook: uploads a new attachment of a shared board.
    void boardAttachmentAdded(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &boardId);
    QCoro::Task<> uploadBoardAttachment(QString localFile, QString code, Project::Attachment attachment, QUuid cardId,
                                        QUuid boardId);
    // The attachment's local file, else the fetched copy; none without either.
    QCoro::Task<std::optional<QString>> attachmentFile(Project::Attachment attachment);

    QCoro::Task<bool> shareBoard(QUuid boardId);
    QCoro::Task<> joinBoard(QString code);
    // Leaves the board (no member), or, as its owner, removes a member; the
    // owner naming themself closes it for everyone.
    QCoro::Task<> leaveBoard(QUuid boardId, std::optional<QString> member);

Q_SIGNALS:
    // A join succeeded (the program gives its success feedback).
    void joined(const QUuid &boardId);

private:
    void start(QCoro::Task<> task);
    void uploadNextMissing(const QUuid &boardId);
    void failureNotice(const QString &fallback);

    QPointer<ProjectStore> m_store;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    // The pending push of each board: the flag its waiting task checks.
    QHash<QUuid, std::shared_ptr<bool>> m_pushes;
    QSet<QUuid> m_uploading; // attachment ids being uploaded
};

} // namespace dunmar
