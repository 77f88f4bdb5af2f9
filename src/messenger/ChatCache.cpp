// PLACEHOLDER: replaced by the real sealed cache before this lands.
#include "messenger/ChatCache.h"

namespace dunmar {
ChatCache *ChatCache::shared()
{
    static ChatCache *c = new ChatCache;
    return c;
}
void ChatCache::setCloud(DunmarCloud *) {}
void ChatCache::setVault(DataVault *) {}
QCoro::Task<std::optional<cloud::ChatRoomList>> ChatCache::loadCachedRooms() { co_return std::nullopt; }
void ChatCache::saveCachedRooms(const cloud::ChatRoomList &) {}
QCoro::Task<std::optional<QList<cloud::ChatMessage>>> ChatCache::loadCachedMessages(QString) { co_return std::nullopt; }
void ChatCache::preloadCachedMessages(const QStringList &) {}
void ChatCache::saveCachedMessages(const QString &, const QList<cloud::ChatMessage> &) {}
std::optional<QList<cloud::ChatMessage>> ChatCache::peekCachedMessages(const QString &) const { return std::nullopt; }
QCoro::Task<std::optional<QByteArray>> ChatCache::loadItem(QString) { co_return std::nullopt; }
void ChatCache::saveItem(const QString &, const QByteArray &) {}
void ChatCache::clearChatCache() {}
} // namespace dunmar
