#pragma once

#include <QSet>
#include <QString>

namespace dunmar {

// Messages the user deleted on this device only, per room, under
// "chatHidden.<room>": ids in the order they were hidden, the newest 2000.
inline constexpr int chatHiddenLimit = 2000;

QSet<QString> hiddenChatMessageIDs(const QString &room);
void hideChatMessage(const QString &id, const QString &room);

} // namespace dunmar
