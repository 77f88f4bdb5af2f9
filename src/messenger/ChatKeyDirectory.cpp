#include "messenger/ChatKeyDirectory.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatKeyPins.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace dunmar {

namespace {

std::optional<QString> canonicalKey(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QByteArray latin = value.toString().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto::x25519::keySize)
        return std::nullopt;
    return QString::fromLatin1(decoded.decoded.toBase64());
}

ChatRoomKeys missingKeys()
{
    ChatRoomKeys out;
    out.kind = ChatRoomKeys::Kind::Missing;
    return out;
}

} // namespace

QStringList chatRoomReaders(const cloud::ChatRoom &room, const QStringList &teamMembers, const QString &me)
{
    QStringList named;
    if (room.kind == QLatin1String("direct")) {
        if (room.account)
            named << *room.account;
    } else if (room.kind == QLatin1String("group")) {
        if (room.members)
            named = *room.members;
    } else if (room.kind == QLatin1String("team")) {
        named = teamMembers;
    }
    named.removeAll(QString());
    named.removeAll(me);
    if (named.isEmpty() || me.isEmpty())
        return {};
    named << me;
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
}

ChatKeyDirectory *ChatKeyDirectory::shared()
{
    static ChatKeyDirectory *directory = new ChatKeyDirectory;
    return directory;
}

ChatKeyDirectory::ChatKeyDirectory(QObject *parent)
    : QObject(parent)
{
    // A trusted key (or a newly pending one) makes cached room keys stale.
    connect(ChatKeyNotices::shared(), &ChatKeyNotices::keyTrustChanged, this, &ChatKeyDirectory::forgetRoomKeys);
}

void ChatKeyDirectory::setVault(DataVault *vault)
{
    m_vault = vault;
}

void ChatKeyDirectory::setSettings(SettingsSuite *settings)
{
    m_settings = settings;
}

DataVault *ChatKeyDirectory::vault() const
{
    return m_vault ? m_vault : DataVault::shared();
}

void ChatKeyDirectory::forgetRoomKeys()
{
    m_roomKeys.clear();
}

bool ChatKeyDirectory::plainAllowed(const QString &room) const
{
    return m_plainRooms.contains(room);
}

void ChatKeyDirectory::allowPlain(const QString &room)
{
    m_plainRooms.insert(room);
}

void ChatKeyDirectory::reset()
{
    m_roomKeys.clear();
    m_missingAt.clear();
    m_plainRooms.clear();
    m_published.reset();
}

ChatRoomKeys ChatKeyDirectory::withPending(const QMap<QString, QString> &keys) const
{
    const ChatKeyPins pins = loadChatKeyPins(m_settings);
    QStringList changed;
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (pins.pending.contains(it.key()))
            changed << it.key();
    if (!changed.isEmpty()) {
        std::sort(changed.begin(), changed.end());
        ChatRoomKeys out;
        out.kind = ChatRoomKeys::Kind::Changed;
        out.changed = changed;
        return out;
    }
    ChatRoomKeys out;
    out.kind = ChatRoomKeys::Kind::Keys;
    out.keys = keys;
    return out;
}

QCoro::Task<> ChatKeyDirectory::publishOwnKey(DunmarCloud *cloud)
{
    QPointer<ChatKeyDirectory> self(this);
    if (!cloud || !cloud->account())
        co_return;
    const QString account = *cloud->account();
    const auto identity = vault()->chatIdentity();
    const auto pub = identity ? crypto::x25519::publicKey(*identity) : std::nullopt;
    if (!pub)
        co_return;
    const QString pubText = QString::fromLatin1(pub->toBase64());
    const QString marker = account + pubText;
    if (m_published == marker)
        co_return;
    QJsonObject body;
    body.insert(QStringLiteral("pub"), pubText);
    const QString op = QStringLiteral("chatKeySet");
    const auto result = co_await cloud->call(op, body);
    if (self && result.status == 200 && result.reply)
        m_published = marker;
}

QCoro::Task<ChatRoomKeys> ChatKeyDirectory::roomKeys(QString room, QStringList readers, DunmarCloud *cloud)
{
    QPointer<ChatKeyDirectory> self(this);
    const ChatRoomKeys failed; // Failed
    if (!cloud || !cloud->account())
        co_return failed;
    const QString me = *cloud->account();
    readers.removeAll(me);
    if (readers.isEmpty())
        co_return failed; // the room record names nobody to seal for
    readers << me;

    const qint64 now = Clock::instance().monotonicMs();
    if (const auto it = m_roomKeys.constFind(room); it != m_roomKeys.constEnd() && now - it->atMs < freshMs) {
        QMap<QString, QString> keys;
        for (auto k = it->keys.begin(); k != it->keys.end(); ++k)
            if (readers.contains(k.key()))
                keys.insert(k.key(), k.value());
        co_return withPending(keys);
    }
    if (const auto it = m_missingAt.constFind(room); it != m_missingAt.constEnd() && now - *it < missingMs)
        co_return missingKeys();

    const auto identity = vault()->chatIdentity();
    const auto ownPub = identity ? crypto::x25519::publicKey(*identity) : std::nullopt;
    if (!ownPub)
        co_return failed;

    co_await publishOwnKey(cloud);
    if (!self)
        co_return failed;
    QJsonObject body;
    body.insert(QStringLiteral("room"), room);
    const QString op = QStringLiteral("chatKeys");
    const auto result = co_await cloud->call(op, body);
    if (!self || result.status != 200 || !result.reply || result.reply->isEmpty())
        co_return failed;
    const QJsonValue keysValue = result.reply->value(QLatin1String("keys"));
    const QJsonValue missingValue = result.reply->value(QLatin1String("missing"));
    if (!keysValue.isObject() || !missingValue.isArray())
        co_return failed;

    QStringList missing;
    for (const QJsonValue &entry : missingValue.toArray())
        if (entry.isString() && entry.toString() != me && readers.contains(entry.toString()))
            missing << entry.toString();
    if (!missing.isEmpty()) {
        // A member whose key we already hold cannot have lost it: the back
        // end would be turning the room plain.
        const ChatKeyPins pins = loadChatKeyPins(m_settings);
        for (const QString &account : missing)
            if (pins.pins.contains(account)) {
                platform::log(QStringLiteral("ключи чата: участник с закреплённым ключом назван без ключа — ")
                              + account + QStringLiteral(" в ") + room);
                co_return failed;
            }
        m_missingAt.insert(room, Clock::instance().monotonicMs());
        co_return missingKeys();
    }

    QMap<QString, QString> keys;
    keys.insert(me, QString::fromLatin1(ownPub->toBase64()));
    const QJsonObject listed = keysValue.toObject();
    QList<std::pair<QString, QString>> checked;
    for (auto it = listed.begin(); it != listed.end(); ++it) {
        if (it.key() == me)
            continue;
        const auto key = canonicalKey(it.value());
        if (!key)
            co_return failed;
        if (!readers.contains(it.key())) {
            platform::log(QStringLiteral("ключи чата: ключ не участника отброшен — ") + it.key()
                          + QStringLiteral(" в ") + room);
            continue;
        }
        checked.append(std::make_pair(it.key(), *key));
    }
    for (const auto &[account, key] : checked) {
        ChatKeyPins pins = loadChatKeyPins(m_settings);
        if (observeChatKey(account, key, pins) != ChatKeySeen::Known)
            saveChatKeyPins(pins, m_settings);
        keys.insert(account, key);
    }
    m_missingAt.remove(room);
    Fetched fetched;
    fetched.keys = keys;
    fetched.atMs = Clock::instance().monotonicMs();
    m_roomKeys.insert(room, fetched);
    co_return withPending(keys);
}

QCoro::Task<ChatRoomKeys> chatRoomKeys(QString room, QStringList readers, DunmarCloud *cloud)
{
    co_return co_await ChatKeyDirectory::shared()->roomKeys(room, readers, cloud);
}

} // namespace dunmar
