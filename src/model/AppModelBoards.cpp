// Shared boards in the app model: the store's hooks, the refresh's pull and
// the confirmation a board link asks for.
#include "model/AppModel.h"

#include "cloud/DunmarCloud.h"
#include "projects/BoardSync.h"
#include "projects/ProjectStore.h"

#include <QPointer>

namespace dunmar {

void AppModel::wireBoards()
{
    m_boards = new BoardSync(m_projects, m_cloud, m_nav, this);
    QPointer<AppModel> self(this);
    m_projects->onChange = [self](const QUuid &id) {
        if (self)
            self->scheduleBoardPush(id);
    };
    m_projects->onAttach = [self](const Project::Attachment &a, const QUuid &card, const QUuid &board) {
        if (self)
            self->boardAttachmentAdded(a, card, board);
    };
}

void AppModel::scheduleBoardPush(const QUuid &boardId)
{
    m_boards->scheduleBoardPush(boardId);
}

void AppModel::pullSharedBoards()
{
    m_boards->pullSharedBoards();
}

void AppModel::boardAttachmentAdded(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &boardId)
{
    m_boards->boardAttachmentAdded(attachment, cardId, boardId);
}

void AppModel::askConfirmation(const QString &title, const QString &message, const QString &confirm,
                               std::function<void()> onConfirm)
{
    m_onConfirm = std::move(onConfirm);
    m_prompt = {{QStringLiteral("title"), title}, {QStringLiteral("message"), message},
                {QStringLiteral("confirm"), confirm}};
    Q_EMIT promptChanged();
}

void AppModel::answerPrompt(bool confirmed)
{
    if (m_prompt.isEmpty())
        return;
    const std::function<void()> action = std::exchange(m_onConfirm, {});
    m_prompt.clear();
    Q_EMIT promptChanged();
    if (confirmed && action)
        action();
}

} // namespace dunmar
