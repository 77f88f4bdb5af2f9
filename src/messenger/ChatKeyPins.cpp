#include "messenger/ChatKeyPins.h"

#include "platform/SettingsSuite.h"

#include <QHash>
#include <QSet>

namespace dunmar {

namespace {

SettingsSuite *suiteOr(SettingsSuite *settings)
{
    return settings ? settings : SettingsSuite::standard();
}

QMap<QString, QString> readMap(SettingsSuite *settings, const QString &key)
{
    QMap<QString, QString> out;
    const auto stored = settings->mapValue(key);
    if (!stored)
        return out;
    for (auto it = stored->begin(); it != stored->end(); ++it)
        if (it.value().typeId() == QMetaType::QString && !it.key().isEmpty())
            out.insert(it.key(), it.value().toString());
    return out;
}

QVariantMap toVariant(const QMap<QString, QString> &map)
{
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The pairs already read, per suite; dropped when the suite's keys change.
struct PinCache {
    QHash<const SettingsSuite *, ChatKeyPins> pairs;
    QSet<const SettingsSuite *> watched;
};

// Never destroyed: a suite that outlives the statics may still report its end.
PinCache &pinCache()
{
    static PinCache *cache = new PinCache;
    return *cache;
}

void watch(SettingsSuite *settings)
{
    PinCache &cache = pinCache();
    if (cache.watched.contains(settings))
        return;
    cache.watched.insert(settings);
    QObject::connect(settings, &SettingsSuite::valueChanged, ChatKeyNotices::shared(), [settings](const QString &key) {
        if (key == ChatKeyPins::pinsKey || key == ChatKeyPins::pendingKey || key == ChatKeyPins::legacyChangedKey)
            pinCache().pairs.remove(settings);
    });
    QObject::connect(settings, &QObject::destroyed, ChatKeyNotices::shared(), [settings] {
        pinCache().pairs.remove(settings);
        pinCache().watched.remove(settings);
    });
}

ChatKeyPins readPins(SettingsSuite *settings)
{
    ChatKeyPins keys{readMap(settings, ChatKeyPins::pinsKey), readMap(settings, ChatKeyPins::pendingKey)};
    if (const auto legacy = settings->listValue(ChatKeyPins::legacyChangedKey)) {
        for (const QVariant &entry : *legacy) {
            if (entry.typeId() != QMetaType::QString)
                continue;
            const QString account = entry.toString();
            if (!keys.pending.contains(account) && keys.pins.contains(account))
                keys.pending.insert(account, keys.pins.value(account));
        }
        settings->remove(ChatKeyPins::legacyChangedKey);
        settings->setValue(ChatKeyPins::pendingKey, toVariant(keys.pending));
    }
    return keys;
}

} // namespace

ChatKeyNotices *ChatKeyNotices::shared()
{
    static ChatKeyNotices instance;
    return &instance;
}

ChatKeyPins loadChatKeyPins(SettingsSuite *settings)
{
    settings = suiteOr(settings);
    PinCache &cache = pinCache();
    if (const auto it = cache.pairs.constFind(settings); it != cache.pairs.constEnd())
        return *it;
    watch(settings);
    const ChatKeyPins keys = readPins(settings);
    cache.pairs.insert(settings, keys);
    return keys;
}

void forgetChatPinCache()
{
    pinCache().pairs.clear();
}

ChatKeySeen observeChatKey(const QString &account, const QString &key, ChatKeyPins &keys)
{
    const auto pin = keys.pins.constFind(account);
    if (pin == keys.pins.constEnd()) {
        keys.pins.insert(account, key);
        return ChatKeySeen::Pinned;
    }
    if (*pin == key)
        return keys.pending.contains(account) ? ChatKeySeen::Changed : ChatKeySeen::Known;
    keys.pending.insert(account, key);
    return ChatKeySeen::Changed;
}

void saveChatKeyPins(const ChatKeyPins &keys, SettingsSuite *settings)
{
    settings = suiteOr(settings);
    const ChatKeyPins before = loadChatKeyPins(settings);
    if (keys.pins != before.pins || !settings->contains(ChatKeyPins::pinsKey))
        settings->setValue(ChatKeyPins::pinsKey, toVariant(keys.pins));
    if (keys.pending != before.pending || !settings->contains(ChatKeyPins::pendingKey)) {
        settings->setValue(ChatKeyPins::pendingKey, toVariant(keys.pending));
        Q_EMIT ChatKeyNotices::shared()->keyTrustChanged();
    }
    pinCache().pairs.insert(settings, keys);
}

bool isChatKeyPending(const QString &account, SettingsSuite *settings)
{
    return loadChatKeyPins(settings).pending.contains(account);
}

void trustChatKey(const QString &account, SettingsSuite *settings)
{
    ChatKeyPins keys = loadChatKeyPins(settings);
    const auto it = keys.pending.constFind(account);
    if (it == keys.pending.constEnd())
        return;
    keys.pins.insert(account, *it);
    keys.pending.remove(account);
    saveChatKeyPins(keys, settings);
}

void forgetChatKeys(SettingsSuite *settings)
{
    settings = suiteOr(settings);
    const bool hadPending = settings->contains(ChatKeyPins::pendingKey);
    settings->remove(ChatKeyPins::pinsKey);
    settings->remove(ChatKeyPins::pendingKey);
    if (hadPending)
        Q_EMIT ChatKeyNotices::shared()->keyTrustChanged();
}

} // namespace dunmar
