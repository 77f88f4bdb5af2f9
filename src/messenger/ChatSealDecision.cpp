#include "messenger/ChatSealDecision.h"

#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatOpening.h"

#include "kit/UiText.h"

namespace dunmar {

ChatSealDecision chatSealDecision(const ChatRoomKeys &keys, bool roomEncrypted, bool plainAllowed, bool mustSeal)
{
    ChatSealDecision decision; // Refused
    switch (keys.kind) {
    case ChatRoomKeys::Kind::Keys:
        decision.kind = ChatSealDecision::Kind::SealWith;
        decision.keys = keys.keys;
        break;
    case ChatRoomKeys::Kind::Changed:
        decision.refusal = chatKeyChangedRefusal;
        break;
    case ChatRoomKeys::Kind::Failed:
        decision.refusal = chatSealFailedRefusal;
        break;
    case ChatRoomKeys::Kind::Missing:
        if (!roomEncrypted && !mustSeal && plainAllowed)
            decision.kind = ChatSealDecision::Kind::SendPlain;
        else if (roomEncrypted || mustSeal)
            decision.refusal = chatSealFailedRefusal;
        else
            decision.refusal = chatOldClientRefusal;
        break;
    }
    return decision;
}

QCoro::Task<ChatSealDecision> reportChatSealFailure(QString room, QStringList readers, DunmarCloud *cloud,
                                                    bool mustSeal, ChatNotice notice)
{
    const ChatRoomKeys keys = co_await chatRoomKeys(room, readers, cloud);
    const ChatSealDecision decision = chatSealDecision(keys, isRoomEncrypted(room), ChatKeyDirectory::shared()->plainAllowed(room), mustSeal);
    if (decision.refusal && notice)
        notice(chatSealNoticeIcon, uiText(decision.refusal));
    co_return decision;
}

} // namespace dunmar
