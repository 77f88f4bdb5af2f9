#include "chat/ChatRoomModel.h"

namespace dunmar {

void ChatRoomModel::startDeleting(const QString &id)
{
    Q_UNUSED(id);
}

} // namespace dunmar
