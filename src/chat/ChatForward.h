#pragma once

#include "chat/ChatRoomServices.h"
#include "cloud/CloudRecords.h"
#include "messenger/ChatSealDecision.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <optional>

namespace dunmar {

class DunmarCloud;

struct ChatForward {
    cloud::ChatMessage message;
    QString from;       // the first author's name the copy carries (may be empty)
    QString sourceRoom; // where the message comes from
    cloud::ChatRoom room; // where the copy goes
    QStringList readers;  // chatRoomReaders() of `room`
    QString me;
};

inline constexpr const char *chatForwardFetchNotice = "Вложение не скачалось — проверьте интернет";

// Sends a copy of a message into another room, sealed when the decision
// says so, marked with its first author: "fw:" and 60 characters of the name
// on a plain copy, "fw" with 80 in a sealed one. A file is fetched and sent
// again as a new attachment. Content from a room that carried sealed
// messages, and a sealed file, never go plain. Returns the copy as the room
// shows it, or none (the user was told why, unless there was nothing to send).
QCoro::Task<std::optional<cloud::ChatMessage>> forwardChatMessage(ChatForward forward, ChatRoomServices services,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice);

} // namespace dunmar
