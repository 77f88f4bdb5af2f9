#include "chat/ChatRoomModel.h"

namespace dunmar {

void ChatRoomModel::startReporting(const QString &id)
{
    Q_UNUSED(id);
}

} // namespace dunmar
