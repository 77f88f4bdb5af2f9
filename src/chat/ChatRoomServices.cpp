#include "chat/ChatRoomServices.h"

#include "cloud/DataVault.h"
#include "messenger/ChatCache.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatOpening.h"
#include "people/ProfileCache.h"
#include "platform/SettingsSuite.h"
#include "platform/crypto/Crypto.h"

namespace dunmar {

namespace {
std::optional<ChatRoomServices> &standardServices()
{
    static std::optional<ChatRoomServices> services;
    return services;
}
} // namespace

ChatRoomServices ChatRoomServices::standard()
{
    return standardServices() ? *standardServices() : core();
}

void ChatRoomServices::setStandard(std::optional<ChatRoomServices> services)
{
    standardServices() = std::move(services);
}

QCoro::Task<ChatSealDecision> ChatRoomServices::sealDecision(QString room, QStringList readers, DunmarCloud *cloud,
                                                            bool mustSeal) const
{
    // Copies: the services may go while the keys are fetched.
    const auto sealed = roomSealed;
    const auto plain = plainAllowed;
    ChatRoomKeys keys;
    if (roomKeys)
        keys = co_await roomKeys(room, readers, cloud);
    co_return chatSealDecision(keys, sealed && sealed(room), plain && plain(room), mustSeal);
}

ChatRoomServices ChatRoomServices::core()
{
    ChatRoomServices s;
    s.roomKeys = [](QString room, QStringList readers, DunmarCloud *cloud) {
        return chatRoomKeys(std::move(room), std::move(readers), cloud);
    };
    s.forgetRoomKeys = [] { ChatKeyDirectory::shared()->forgetRoomKeys(); };
    s.seal = [](const QString &text, const QMap<QString, QString> &extras, const QString &room, const QString &me,
                const QMap<QString, QString> &keys) -> std::optional<QString> {
        const auto identity = DataVault::shared()->chatIdentity();
        if (!identity)
            return std::nullopt;
        return ChatCrypto::sealChatMessage(text, std::nullopt, std::nullopt, extras, room, me, keys, *identity);
    };
    s.ownPublicKey = []() -> std::optional<QByteArray> {
        const auto identity = DataVault::shared()->chatIdentity();
        if (!identity)
            return std::nullopt;
        return crypto::x25519::publicKey(*identity);
    };
    s.markEncrypted = [](const QString &room, const QDateTime &at) { markRoomEncrypted(room, at); };
    s.roomSealed = [](const QString &room) {
        return SettingsSuite::standard()->value(QStringLiteral("chatE2E.") + room).toBool();
    };
    s.plainAllowed = [](const QString &room) { return ChatKeyDirectory::shared()->plainAllowed(room); };
    s.allowPlain = [](const QString &room) { ChatKeyDirectory::shared()->allowPlain(room); };

    s.peekCached = [](const QString &room) { return ChatCache::shared()->peekCachedMessages(room); };
    s.loadCached = [](QString room) { return ChatCache::shared()->loadCachedMessages(std::move(room)); };
    s.saveCached = [](const QString &room, const Messages &messages) {
        ChatCache::shared()->saveCachedMessages(room, messages);
    };
    s.decryptHistory = [](Messages messages, QString room, QString me) {
        return decryptChatHistory(std::move(messages), std::move(room), std::move(me));
    };
    s.decryptMessage = [](const cloud::ChatMessage &m, const QString &room, const QString &me, bool reveal) {
        return decryptChatMessage(m, room, me, reveal);
    };

    s.setListener = [](const QString &name, Realtime::Listener listener) {
        Realtime::shared()->setListener(name, std::move(listener));
    };
    s.connected = [] { return Realtime::shared()->connected(); };
    s.isTyping = [](const QString &room) { return Realtime::shared()->isTyping(room); };
    s.sendTyping = [](const QString &room, const QStringList &to) { Realtime::shared()->sendTyping(room, to); };

    s.awayUntil = [](const QString &account) -> std::optional<QDateTime> {
        const auto card = ProfileCache::shared()->card(account);
        return card ? card->awayUntil : std::nullopt;
    };

    // Attachments.
    s.fetchAttachment = [](cloud::Attach attach, DunmarCloud *cloud) {
        return fetchRoomAttachment(std::move(attach), cloud);
    };
    return s;
}

} // namespace dunmar
