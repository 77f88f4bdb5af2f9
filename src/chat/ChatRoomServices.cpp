#include "chat/ChatRoomServices.h"

#include "cloud/DataVault.h"
#include "messenger/ChatCache.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatOpening.h"
#include "people/ProfileCache.h"
#include "platform/SettingsSuite.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>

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

namespace {
QString waitingKey(const QString &room)
{
    return QStringLiteral("chatWaiting.") + room;
}
} // namespace

QJsonObject ChatWaitingText::toJson() const
{
    QJsonObject o{{QStringLiteral("text"), text}, {QStringLiteral("quote"), quote}};
    if (reply)
        o.insert(QStringLiteral("reply"), QJsonObject{{QStringLiteral("id"), reply->id},
                                                      {QStringLiteral("text"), reply->text},
                                                      {QStringLiteral("sender"), reply->sender}});
    return o;
}

std::optional<ChatWaitingText> ChatWaitingText::fromJson(const QJsonObject &o)
{
    const QJsonValue text = o.value(QLatin1String("text"));
    if (!text.isString() || text.toString().isEmpty())
        return std::nullopt;
    ChatWaitingText out;
    out.text = text.toString();
    out.quote = o.value(QLatin1String("quote")).toBool();
    const QJsonObject reply = o.value(QLatin1String("reply")).toObject();
    if (reply.value(QLatin1String("id")).isString())
        out.reply = cloud::ChatReply{reply.value(QLatin1String("id")).toString(),
                                     reply.value(QLatin1String("text")).toString(),
                                     reply.value(QLatin1String("sender")).toString()};
    return out;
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
    s.loadWaiting = [](const QString &room) {
        QList<ChatWaitingText> out;
        const QString sealed = SettingsSuite::standard()->stringValue(waitingKey(room)).value_or(QString());
        if (!sealed.startsWith(DataVault::textPrefix))
            return out;
        const QString text = DataVault::shared()->openText(sealed);
        if (text == sealed)
            return out;
        for (const QJsonValue &v : QJsonDocument::fromJson(text.toUtf8()).array())
            if (const auto waiting = ChatWaitingText::fromJson(v.toObject()))
                out.append(*waiting);
        return out;
    };
    s.saveWaiting = [](const QString &room, const QList<ChatWaitingText> &texts) {
        SettingsSuite *settings = SettingsSuite::standard();
        QJsonArray list;
        for (const ChatWaitingText &t : texts)
            list.append(t.toJson());
        const QString plain = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        const QString sealed = DataVault::shared()->sealText(plain);
        // Never in the clear: without the account key they live for this run only.
        if (texts.isEmpty() || !sealed.startsWith(DataVault::textPrefix))
            settings->remove(waitingKey(room));
        else
            settings->setValue(waitingKey(room), sealed);
    };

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
