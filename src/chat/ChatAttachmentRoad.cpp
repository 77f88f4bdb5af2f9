#include "chat/ChatRoomModel.h"

#include "kit/UiText.h"

#include <QFileInfo>

// The send road (the room's sendAttachment, with its plain question) and the
// scratch folder's cleaning come with the attachment sending and the file
// cache; until both are in the tree the room queues and shows attachments but
// cannot send them.
#if __has_include("chatmedia/ChatAttachmentSend.h") && __has_include("chatmedia/ChatMediaFiles.h")
#include "chatmedia/ChatAttachmentSend.h"
#include "chatmedia/ChatMediaFiles.h"
#define DUNMAR_ATTACHMENT_ROAD 1
#endif

namespace dunmar {

ChatRoomModel::AttachmentRoad ChatRoomModel::AttachmentRoad::core()
{
    AttachmentRoad road;
#ifdef DUNMAR_ATTACHMENT_ROAD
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
#endif
    return road;
}

QCoro::Task<std::optional<cloud::ChatMessage>> ChatRoomModel::sendPendingFile(chatmedia::PendingSend entry,
                                                                               std::function<void()> again)
{
#ifdef DUNMAR_ATTACHMENT_ROAD
    chatmedia::ChatAttachmentFile file{entry.path, entry.kind, entry.name, entry.duration, entry.width, entry.height};
    co_return co_await sendAttachment(std::move(file), entry.reply, std::move(again));
#else
    Q_UNUSED(entry);
    Q_UNUSED(again);
    co_return std::nullopt;
#endif
}

} // namespace dunmar
