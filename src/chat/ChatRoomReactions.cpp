#include "chat/ChatRoomModel.h"

namespace dunmar {

void ChatRoomModel::reactToMessage(const QString &id, const QString &emoji)
{
    Q_UNUSED(id);
    Q_UNUSED(emoji);
}

} // namespace dunmar
