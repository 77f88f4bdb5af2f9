#pragma once

#include "cloud/CloudRecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <qcorotask.h>

#include <QHash>

#include <memory>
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
    static constexpr qint64 saveDelayMs = 1000;
    static inline const QString folderName = QStringLiteral("dunmar-chat");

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

    // The chat-cache key of the signed-in account (loaded first when needed),
    // or none without an account or key: what other sealed caches seal with.
    QCoro::Task<std::optional<QByteArray>> sealingKey();

    // Raises the generation, forgets memory and pending saves, clears the
    // room list snapshot and removes the folder.
    void clearChatCache();

    // Memory copies and pending saves go, the files stay: what a new run
    // starts from (tests of what a restart keeps).
    void forgetMemory();

    // Writes every save still waiting out its delay now, on this thread:
    // the program quits (connected to aboutToQuit for the shared cache).
    void flushPendingSaves();

    // The hex of the first 16 bytes of SHA-256 of "<account>|<item>", ".bin".
    static QString fileName(const QString &account, const QString &item);
    static QString folder(); // "dunmar-chat" in the cache folder

private:
    struct Location {
        QByteArray key;
        QString path;
    };
    struct PendingSave {
        bool cancelled = false;
        bool writing = false; // past its delay: the pool writes it
        std::function<QByteArray()> encode;
    };
    QCoro::Task<std::optional<Location>> locate(QString item);
    QCoro::Task<std::optional<QByteArray>> readItem(QString item);
    // Writes the bytes of the item about saveDelayMs later; a later save of
    // the same item within that time takes its place.
    void scheduleWrite(const QString &item, std::function<QByteArray()> encode);
    QCoro::Task<> writeLater(QString item, std::shared_ptr<PendingSave> ticket, quint64 generation);
    DataVault *vault() const;

    DunmarCloud *m_cloud = nullptr;
    DataVault *m_vault = nullptr;
    quint64 m_generation = 0;
    QHash<QString, QList<cloud::ChatMessage>> m_messages;
    QHash<QString, QByteArray> m_items;
    struct Load;
    QHash<QString, std::shared_ptr<Load>> m_loads;
    QHash<QString, std::shared_ptr<PendingSave>> m_saves; // by item name
};

} // namespace dunmar
