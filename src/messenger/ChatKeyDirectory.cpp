// PLACEHOLDER: replaced by the real key directory before this lands.
#include "messenger/ChatKeyDirectory.h"

namespace dunmar {
QStringList chatRoomReaders(const cloud::ChatRoom &, const QStringList &, const QString &me) { return {me}; }
ChatKeyDirectory *ChatKeyDirectory::shared()
{
    static ChatKeyDirectory *d = new ChatKeyDirectory;
    return d;
}
QCoro::Task<ChatRoomKeys> ChatKeyDirectory::roomKeys(QString, QStringList, DunmarCloud *) { co_return ChatRoomKeys{}; }
QCoro::Task<> ChatKeyDirectory::publishOwnKey(DunmarCloud *) { co_return; }
void ChatKeyDirectory::forgetRoomKeys() {}
bool ChatKeyDirectory::plainAllowed(const QString &) const { return false; }
void ChatKeyDirectory::allowPlain(const QString &) {}
void ChatKeyDirectory::setVault(DataVault *) {}
void ChatKeyDirectory::reset() {}
QCoro::Task<ChatRoomKeys> chatRoomKeys(QString room, QStringList readers, DunmarCloud *cloud)
{
    co_return co_await ChatKeyDirectory::shared()->roomKeys(room, readers, cloud);
}
} // namespace dunmar
