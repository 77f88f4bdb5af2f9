#include "chat/ChatForward.h"

#include "chat/ChatMessageActions.h"
#include "chat/ChatRoomRules.h"
#include "cloud/DunmarCloud.h"
#include "kit/UiText.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatOpening.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"

namespace dunmar {

namespace {

// A file goes again as a new attachment: fetched (downloaded once, opened
// when sealed), then sent through the one attachment road, sealed anew with
// a fresh file key when the decision gives keys. A sealed file never goes plain.
QCoro::Task<std::optional<cloud::ChatMessage>> forwardChatAttachment(ChatForward forward, ChatRoomServices services,
                                                                     QPointer<DunmarCloud> cloud, ChatNotice notice)
{
    const cloud::Attach attach = *forward.message.attach;
    // A sealed file whose key did not open has nothing to pass on.
    if (forward.message.sealed && !attach.secret)
        co_return std::nullopt;
    const bool mustSeal = (services.roomSealed && services.roomSealed(forward.sourceRoom)) || attach.secret.has_value();
    std::optional<QString> path;
    if (services.fetchAttachment)
        path = co_await services.fetchAttachment(attach, cloud.data());
    if (!path) {
        notice(QStringLiteral("exclamationmark.triangle"), uiText(chatForwardFetchNotice));
        co_return std::nullopt;
    }
    chatmedia::ChatAttachmentFile file{*path, attach.kind, chatAttachmentName(forward.message), attach.duration,
                                       attach.width, attach.height};
    chatmedia::ChatAttachmentTarget target;
    target.room = forward.room.id;
    target.readers = forward.readers;
    target.me = forward.me;
    target.forwardedFrom = forward.from;
    target.mustSeal = mustSeal;
    chatmedia::ChatAttachmentServices sending = services.attachmentServices();
    co_return co_await chatmedia::sendChatAttachment(std::move(file), std::move(target), cloud, std::move(notice),
                                                     std::move(sending));
}

} // namespace

QCoro::Task<std::optional<cloud::ChatMessage>> forwardChatMessage(ChatForward forward, ChatRoomServices services,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice)
{
    const cloud::ChatMessage &message = forward.message;
    const QString room = forward.room.id;
    if (message.attach && message.ref != QLatin1String("deleted"))
        co_return co_await forwardChatAttachment(std::move(forward), std::move(services), cloud, std::move(notice));
    if (message.attach || !chatmenu::hasReadableText(message))
        co_return std::nullopt;
    const QString text = chatroom::trimmedText(chatmenu::readableText(message));
    if (text.isEmpty())
        co_return std::nullopt;
    const bool mustSeal = services.roomSealed && services.roomSealed(forward.sourceRoom);

    const ChatSealDecision decision = co_await services.sealDecision(room, forward.readers, cloud.data(), mustSeal);
    QString body;
    std::optional<QString> ref;
    switch (decision.kind) {
    case ChatSealDecision::Kind::Refused:
        notice(chatSealNoticeIcon, uiText(decision.refusal));
        co_return std::nullopt;
    case ChatSealDecision::Kind::SendPlain:
        body = text;
        if (!forward.from.isEmpty())
            ref = QStringLiteral("fw:") + leftGraphemes(forward.from, 60);
        break;
    case ChatSealDecision::Kind::SealWith: {
        const auto extras = ChatCrypto::chatMessageExtras(std::nullopt, forward.from);
        const auto envelope =
            services.seal ? services.seal(text, extras, room, forward.me, decision.keys) : std::nullopt;
        if (!envelope) {
            notice(chatSealNoticeIcon, uiText(chatSealFailedRefusal));
            co_return std::nullopt;
        }
        if (services.markEncrypted)
            services.markEncrypted(room, Clock::instance().now());
        body = *envelope;
        break;
    }
    }
    std::optional<cloud::ChatMessage> sent;
    if (cloud)
        sent = co_await cloud->chatSend(room, body, ref);
    if (!sent) {
        const QString error = cloud ? cloud->lastErrorText() : QString();
        notice(QStringLiteral("exclamationmark.triangle"), error.isEmpty() ? uiText(chatroom::notSentNotice) : error);
        co_return std::nullopt;
    }
    co_return services.decryptMessage ? services.decryptMessage(*sent, room, forward.me, false) : *sent;
}

} // namespace dunmar
