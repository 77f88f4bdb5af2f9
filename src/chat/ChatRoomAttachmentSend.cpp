#include "chat/ChatRoomModel.h"

#include "kit/Haptics.h"
#include "messenger/ChatAttachmentFiles.h"
#include "messenger/ChatCrypto.h"

namespace dunmar {

QCoro::Task<std::optional<QString>> fetchRoomAttachment(cloud::Attach attach, DunmarCloud *cloud)
{
    co_return co_await chatfiles::fetchAttachmentFile(std::move(attach), cloud);
}

chatmedia::ChatAttachmentServices ChatRoomServices::attachmentServices() const
{
    if (attachmentSend)
        return *attachmentSend;
    chatmedia::ChatAttachmentServices s = chatmedia::ChatAttachmentServices::core();
    s.sealDecision = [services = *this](QString room, QStringList readers, DunmarCloud *cloud, bool mustSeal) {
        return services.sealDecision(std::move(room), std::move(readers), cloud, mustSeal);
    };
    if (markEncrypted)
        s.markEncrypted = markEncrypted;
    if (decryptMessage)
        s.decryptMessage = [open = decryptMessage](const cloud::ChatMessage &m, const QString &room,
                                                   const QString &me) { return open(m, room, me, false); };
    return s;
}

QCoro::Task<bool> ChatRoomModel::askPlainFirst(QString room, QStringList readers, QPointer<DunmarCloud> cloud,
                                               std::function<void()> again, std::function<void()> later)
{
    QPointer<ChatRoomModel> self(this);
    const bool sealedRoom = m_services.roomSealed && m_services.roomSealed(room);
    if (sealedRoom || (m_services.plainAllowed && m_services.plainAllowed(room)) || !m_services.roomKeys)
        co_return false;
    const ChatRoomKeys first = co_await m_services.roomKeys(room, readers, cloud.data());
    if (!self || first.kind != ChatRoomKeys::Kind::Missing)
        co_return false;
    m_plainRetry = std::move(again);
    m_plainLater = std::move(later);
    setPlainAsk(true);
    co_return true;
}

QCoro::Task<std::optional<cloud::ChatMessage>> ChatRoomModel::sendAttachment(chatmedia::ChatAttachmentFile file,
                                                                             std::optional<cloud::ChatReply> reply,
                                                                             std::function<void()> again)
{
    QPointer<ChatRoomModel> self(this);
    chatmedia::ChatAttachmentTarget target;
    target.room = m_room.id;
    target.readers = readers();
    target.me = m_me;
    target.reply = std::move(reply);
    QPointer<DunmarCloud> cloud = m_cloud;
    const auto services = m_services.attachmentServices();

    if (co_await askPlainFirst(target.room, target.readers, cloud, std::move(again)))
        co_return std::nullopt;
    if (!self)
        co_return std::nullopt;
    auto notice = [self](const QString &icon, const QString &text) {
        if (self && self->m_nav)
            self->m_nav->showNotice(icon, text);
    };
    const auto sent = co_await chatmedia::sendChatAttachment(std::move(file), target, cloud, notice, services);
    if (!self || !sent)
        co_return sent;
    appendSentMessage(*sent);
    markSeen();
    Haptics::shared()->lightImpact();
    co_return sent;
}

} // namespace dunmar
