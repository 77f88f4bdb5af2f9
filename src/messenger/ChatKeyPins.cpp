#include "messenger/ChatKeyPins.h"

#include "platform/SettingsSuite.h"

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

} // namespace

ChatKeyNotices *ChatKeyNotices::shared()
{
    static ChatKeyNotices instance;
    return &instance;
}

ChatKeyPins loadChatKeyPins(SettingsSuite *settings)
{
    settings = suiteOr(settings);
    return {readMap(settings, ChatKeyPins::pinsKey), readMap(settings, ChatKeyPins::pendingKey)};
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
