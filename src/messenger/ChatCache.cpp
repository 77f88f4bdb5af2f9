#include "messenger/ChatCache.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatCacheRecords.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "messenger/SealedFile.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"
#include "platform/Timer.h"
#include "platform/crypto/Crypto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>
#include <qcorofuture.h>

namespace dunmar {

namespace {

using Messages = QList<cloud::ChatMessage>;

QString roomItem(const QString &room)
{
    return QStringLiteral("room|") + room;
}

} // namespace

struct ChatCache::Load {
    QFuture<std::optional<Messages>> future;
};

ChatCache *ChatCache::shared()
{
    static ChatCache *cache = [] {
        auto *made = new ChatCache;
        if (QCoreApplication::instance())
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made, &ChatCache::flushPendingSaves);
        return made;
    }();
    return cache;
}

void ChatCache::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
}

void ChatCache::setVault(DataVault *vault)
{
    m_vault = vault;
}

DataVault *ChatCache::vault() const
{
    return m_vault ? m_vault : DataVault::shared();
}

QString ChatCache::fileName(const QString &account, const QString &item)
{
    const QByteArray digest = crypto::sha256((account + u'|' + item).toUtf8());
    return QString::fromLatin1(digest.left(16).toHex()) + QStringLiteral(".bin");
}

QString ChatCache::folder()
{
    return QDir(Paths::cacheDir()).filePath(folderName);
}

QCoro::Task<std::optional<ChatCache::Location>> ChatCache::locate(QString item)
{
    QPointer<ChatCache> self(this);
    if (!m_cloud || !m_cloud->account())
        co_return std::nullopt;
    const QString account = *m_cloud->account();
    DataVault *v = vault();
    co_await v->loadKey(account);
    if (!self)
        co_return std::nullopt;
    const auto key = v->chatCacheKey();
    if (!key || v->account() != account)
        co_return std::nullopt;
    Location location;
    location.key = *key;
    location.path = QDir(folder()).filePath(fileName(account, item));
    co_return location;
}

QCoro::Task<std::optional<QByteArray>> ChatCache::sealingKey()
{
    const auto location = co_await locate(QString());
    co_return location ? std::optional<QByteArray>(location->key) : std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> ChatCache::readItem(QString item)
{
    const auto location = co_await locate(item);
    if (!location)
        co_return std::nullopt;
    const Location where = *location;
    QFuture<std::optional<QByteArray>> reading =
        QtConcurrent::run([where] { return readSealedFile(where.path, where.key); });
    co_await reading;
    co_return reading.result();
}

QCoro::Task<std::optional<cloud::ChatRoomList>> ChatCache::loadCachedRooms()
{
    QPointer<ChatCache> self(this);
    const quint64 generation = m_generation;
    const QString item = QStringLiteral("rooms");
    const auto plain = co_await readItem(item);
    if (!self || generation != m_generation || !plain)
        co_return std::nullopt;
    co_return chatcache::decodeRooms(*plain);
}

void ChatCache::saveCachedRooms(const cloud::ChatRoomList &list)
{
    const QByteArray plain = chatcache::encodeRooms(list);
    const quint64 generation = m_generation;
    QPointer<ChatCache> self(this);
    QCoro::connect(
        [](QPointer<ChatCache> self, QByteArray plain, quint64 generation) -> QCoro::Task<> {
            if (!self)
                co_return;
            const QString item = QStringLiteral("rooms");
            const auto location = co_await self->locate(item);
            if (!self || !location || generation != self->m_generation)
                co_return;
            const Location where = *location;
            QFuture<void> writing = QtConcurrent::run([where, plain] { writeSealedFile(where.path, where.key, plain); });
            co_await writing;
        }(self, plain, generation),
        this, [] {});
}

QCoro::Task<std::optional<QList<cloud::ChatMessage>>> ChatCache::loadCachedMessages(QString room)
{
    QPointer<ChatCache> self(this);
    if (const auto it = m_messages.constFind(room); it != m_messages.constEnd())
        co_return *it;
    if (const auto it = m_loads.constFind(room); it != m_loads.constEnd()) {
        QFuture<std::optional<Messages>> joined = (*it)->future;
        co_await joined;
        co_return joined.result();
    }

    const quint64 generation = m_generation;
    auto promise = std::make_shared<QPromise<std::optional<Messages>>>();
    auto load = std::make_shared<Load>();
    load->future = promise->future();
    promise->start();
    m_loads.insert(room, load);

    const QString item = roomItem(room);
    const auto plain = co_await readItem(item);
    std::optional<Messages> read;
    if (plain)
        read = chatcache::decodeMessages(*plain);
    promise->addResult(read);
    promise->finish();
    if (!self)
        co_return std::nullopt;
    if (m_loads.value(room) == load)
        m_loads.remove(room);
    if (generation != m_generation)
        co_return std::nullopt;
    if (const auto it = m_messages.constFind(room); it != m_messages.constEnd())
        co_return *it;
    if (read)
        m_messages.insert(room, *read);
    co_return read;
}

void ChatCache::preloadCachedMessages(const QStringList &rooms)
{
    for (const QString &room : rooms)
        if (!m_messages.contains(room) && !m_loads.contains(room))
            QCoro::connect(loadCachedMessages(room), this, [](const std::optional<Messages> &) {});
}

void ChatCache::saveCachedMessages(const QString &room, const QList<cloud::ChatMessage> &messages)
{
    // The newest 60 that are not deleted, found from the end: a long room
    // costs no more than a short one.
    Messages kept;
    qsizetype from = messages.size();
    for (qsizetype taken = 0; from > 0 && taken < keptMessages;)
        if (messages.at(--from).ref != QLatin1String("deleted"))
            ++taken;
    kept.reserve(keptMessages);
    for (qsizetype i = from; i < messages.size(); ++i)
        if (messages.at(i).ref != QLatin1String("deleted"))
            kept.append(messages.at(i));
    if (const auto it = m_messages.constFind(room); it != m_messages.constEnd() && *it == kept)
        return;
    m_messages.insert(room, kept);
    scheduleWrite(roomItem(room), [kept] { return chatcache::encodeMessages(kept); });
}

std::optional<QList<cloud::ChatMessage>> ChatCache::peekCachedMessages(const QString &room) const
{
    const auto it = m_messages.constFind(room);
    if (it == m_messages.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<QByteArray>> ChatCache::loadItem(QString item)
{
    QPointer<ChatCache> self(this);
    if (const auto it = m_items.constFind(item); it != m_items.constEnd())
        co_return *it;
    const quint64 generation = m_generation;
    const auto plain = co_await readItem(item);
    if (!self || generation != m_generation)
        co_return std::nullopt;
    if (const auto it = m_items.constFind(item); it != m_items.constEnd())
        co_return *it; // saved while the file was read
    co_return plain;
}

void ChatCache::saveItem(const QString &item, const QByteArray &bytes)
{
    if (const auto it = m_items.constFind(item); it != m_items.constEnd() && *it == bytes)
        return;
    m_items.insert(item, bytes);
    scheduleWrite(item, [bytes] { return bytes; });
}

void ChatCache::scheduleWrite(const QString &item, std::function<QByteArray()> encode)
{
    if (const auto it = m_saves.constFind(item); it != m_saves.constEnd())
        (*it)->cancelled = true;
    auto ticket = std::make_shared<PendingSave>();
    ticket->encode = std::move(encode);
    m_saves.insert(item, ticket);
    QCoro::connect(writeLater(item, ticket, m_generation), this, [] {});
}

QCoro::Task<> ChatCache::writeLater(QString item, std::shared_ptr<PendingSave> ticket, quint64 generation)
{
    QPointer<ChatCache> self(this);
    co_await sleepFor(saveDelayMs);
    if (!self || ticket->cancelled || generation != m_generation)
        co_return;
    ticket->writing = true;
    const auto location = co_await locate(item);
    if (!self || !location || ticket->cancelled || generation != m_generation)
        co_return;
    const QByteArray plain = ticket->encode();
    const Location where = *location;
    QFuture<void> writing = QtConcurrent::run([where, plain] { writeSealedFile(where.path, where.key, plain); });
    co_await writing;
}

void ChatCache::flushPendingSaves()
{
    const DataVault *v = vault();
    const auto key = v->chatCacheKey();
    const std::optional<QString> account = m_cloud ? m_cloud->account() : std::nullopt;
    for (auto it = m_saves.begin(); it != m_saves.end(); ++it) {
        PendingSave &ticket = **it;
        if (ticket.cancelled || ticket.writing)
            continue;
        ticket.cancelled = true;
        // Only under the key the delayed write would have found: the account's, loaded.
        if (account && key && v->account() == *account)
            writeSealedFile(QDir(folder()).filePath(fileName(*account, it.key())), *key, ticket.encode());
    }
    m_saves.clear();
}

void ChatCache::forgetMemory()
{
    ++m_generation;
    m_messages.clear();
    m_items.clear();
    for (const auto &ticket : std::as_const(m_saves))
        ticket->cancelled = true;
    m_saves.clear();
}

void ChatCache::clearChatCache()
{
    forgetMemory();
    ChatRoomsSnapshot::shared()->clear();
    QDir(folder()).removeRecursively();
}

} // namespace dunmar
