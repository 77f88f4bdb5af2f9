#include "messenger/ChatRoomsSnapshot.h"

namespace dunmar {

ChatRoomsSnapshot *ChatRoomsSnapshot::shared()
{
    static ChatRoomsSnapshot *snapshot = new ChatRoomsSnapshot;
    return snapshot;
}

void ChatRoomsSnapshot::set(cloud::ChatRoomList list)
{
    if (m_value == list)
        return;
    m_value = std::move(list);
    Q_EMIT changed();
}

void ChatRoomsSnapshot::clear()
{
    if (!m_value)
        return;
    m_value.reset();
    Q_EMIT changed();
}

const std::optional<cloud::ChatRoomList> &chatRoomsSnapshot()
{
    return ChatRoomsSnapshot::shared()->value();
}

} // namespace dunmar
