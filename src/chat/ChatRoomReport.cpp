#include "chat/ChatRoomModel.h"

#include "chat/ChatRoomRules.h"
#include "messenger/ChatOpening.h"

namespace dunmar {

void ChatRoomModel::startReporting(const QString &id)
{
    const auto it = std::find_if(m_messages.cbegin(), m_messages.cend(),
                                 [&id](const cloud::ChatMessage &m) { return m.id == id; });
    if (it == m_messages.cend() || it->sender.isEmpty() || it->sender == m_me)
        return;
    const QString name = chatroom::senderName(m_room, m_names, m_me, it->sender);
    // Only a text that was really opened, or came plain, can be attached.
    m_reporting = ReportTarget{it->sender, name, m_room.id, it->id, chatWrittenText(*it)};
    Q_EMIT reportingChanged();
}

} // namespace dunmar
