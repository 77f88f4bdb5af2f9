#pragma once

#include "cloud/CloudRecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <optional>

namespace dunmar {

class DunmarCloud;
class DataVault;

// The sealed copy of the room list and of each shown room's last 60
// messages, in "dunmar-chat" under the cache folder: one file per item,
// named from the account and the item, sealed with the vault's chat-cache
// key. Files are read and written on the worker pool; state lives on the
// main thread.
class ChatCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int keptMessages = 60;

    static ChatCache *shared();
    void setCloud(DunmarCloud *cloud); // the signed-in account comes from it
    void setVault(DataVault *vault);   // the shared vault unless set

    QCoro::Task<std::optional<cloud::ChatRoomList>> loadCachedRooms();
    void saveCachedRooms(const cloud::ChatRoomList &list);

    QCoro::Task<std::optional<QList<cloud::ChatMessage>>> loadCachedMessages(QString room);
    void preloadCachedMessages(const QStringList &rooms);
    void saveCachedMessages(const QString &room, const QList<cloud::ChatMessage> &messages);
    std::optional<QList<cloud::ChatMessage>> peekCachedMessages(const QString &room) const;

    // Any other sealed item of the cache, by name (e.g. "guard|<room id>").
    QCoro::Task<std::optional<QByteArray>> loadItem(QString item);
    void saveItem(const QString &item, const QByteArray &bytes);

    // Raises the generation, forgets memory and pending saves, clears the
    // room list snapshot and removes the folder.
    void clearChatCache();
};

} // namespace dunmar
