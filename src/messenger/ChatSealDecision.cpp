#include "messenger/ChatSealDecision.h"

#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatOpening.h"

#include "kit/UiText.h"

namespace dunmar {

QCoro::Task<ChatSealDecision> reportChatSealFailure(QString room, QStringList readers, DunmarCloud *cloud,
                                                    bool mustSeal, ChatNotice notice)
{
    const ChatRoomKeys keys = co_await chatRoomKeys(room, readers, cloud);
    ChatSealDecision decision; // Refused
    const auto refuse = [&](const char *why) {
        if (notice)
            notice(chatSealNoticeIcon, uiText(why));
    };
    switch (keys.kind) {
    case ChatRoomKeys::Kind::Keys:
        decision.kind = ChatSealDecision::Kind::SealWith;
        decision.keys = keys.keys;
        break;
    case ChatRoomKeys::Kind::Changed:
        refuse("Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло");
        break;
    case ChatRoomKeys::Kind::Failed:
        refuse("Не получилось зашифровать — сообщение не ушло. Повторите");
        break;
    case ChatRoomKeys::Kind::Missing: {
        const bool encrypted = isRoomEncrypted(room);
        if (!encrypted && !mustSeal && ChatKeyDirectory::shared()->plainAllowed(room))
            decision.kind = ChatSealDecision::Kind::SendPlain;
        else if (encrypted || mustSeal)
            refuse("Не получилось зашифровать — сообщение не ушло. Повторите");
        else
            refuse("У собеседника старая версия Дунмара — откройте переписку, чтобы отправить без шифрования");
        break;
    }
    }
    co_return decision;
}

} // namespace dunmar
