#include "chat/ChatForward.h"

#include "chat/ChatMessageActions.h"
#include "chat/ChatRoomRules.h"
#include "cloud/DunmarCloud.h"
#include "kit/UiText.h"
#include "messenger/ChatCrypto.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"

namespace dunmar {

QCoro::Task<std::optional<cloud::ChatMessage>> forwardChatMessage(ChatForward forward, ChatRoomServices services,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice)
{
    const cloud::ChatMessage &message = forward.message;
    const QString room = forward.room.id;
    // Files are sent again by the attachment road, which this copy does not take.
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
