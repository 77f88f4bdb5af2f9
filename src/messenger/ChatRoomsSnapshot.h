#pragma once

#include "cloud/CloudRecords.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace dunmar {

// The last room list the chat list fetched from the back end: none until
// it loaded once; the chat-cache wipe clears it.
class ChatRoomsSnapshot : public QObject
{
    Q_OBJECT
public:
    static ChatRoomsSnapshot *shared();
    const std::optional<cloud::ChatRoomList> &value() const { return m_value; }
    void set(cloud::ChatRoomList list);
    void clear();
Q_SIGNALS:
    void changed();

private:
    std::optional<cloud::ChatRoomList> m_value;
};

// The shared snapshot, or none.
const std::optional<cloud::ChatRoomList> &chatRoomsSnapshot();

} // namespace dunmar
