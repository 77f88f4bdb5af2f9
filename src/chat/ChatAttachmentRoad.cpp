#include "chat/ChatRoomModel.h"

#include "chatmedia/ChatAttachmentSend.h"
#include "chatmedia/ChatMediaFiles.h"
#include "kit/UiText.h"

#include <QFileInfo>

// The program's road: the size check, the room's send (with its plain
// question) and the scratch folder's cleaning.

namespace dunmar {

ChatRoomModel::AttachmentRoad ChatRoomModel::AttachmentRoad::core()
{
    AttachmentRoad road;
    road.refusal = [](const QString &path) -> std::optional<QString> {
        if (chatmedia::chatAttachmentFileTooLarge(path))
            return uiText(chatmedia::chatAttachmentTooLargeNotice);
        return std::nullopt;
    };
    road.removeTemporary = [](const QString &path) {
        if (QFileInfo(path).isDir())
            chatmedia::removeImportFolder(path);
        else
            chatmedia::removeTemporaryMediaFile(path);
    };
    return road;
}

QCoro::Task<std::optional<cloud::ChatMessage>> ChatRoomModel::sendPendingFile(chatmedia::PendingSend entry,
                                                                               std::function<void()> again)
{
    chatmedia::ChatAttachmentFile file{entry.path, entry.kind, entry.name, entry.duration, entry.width, entry.height};
    co_return co_await sendAttachment(std::move(file), entry.reply, std::move(again));
}

} // namespace dunmar
