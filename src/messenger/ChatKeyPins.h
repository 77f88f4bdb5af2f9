#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace dunmar {

class SettingsSuite;

// The peers' chat keys as first seen (pins) and changed keys that wait for
// the user's trust (pending): account id to the base64 of the raw public key,
// kept under "chatKeyPins" and "chatKeyPending" of the settings suite.
struct ChatKeyPins {
    QMap<QString, QString> pins;
    QMap<QString, QString> pending;
    bool operator==(const ChatKeyPins &) const = default;

    static inline const QString pinsKey = QStringLiteral("chatKeyPins");
    static inline const QString pendingKey = QStringLiteral("chatKeyPending");
    // An older form: accounts whose pin already held the changed key.
    static inline const QString legacyChangedKey = QStringLiteral("chatKeyChanged");
};

// What a key seen for an account meant against the pins.
enum class ChatKeySeen { Pinned = 0, Known = 1, Changed = 2 };

// Posts keyTrustChanged whenever the stored pending map changed.
class ChatKeyNotices : public QObject
{
    Q_OBJECT
public:
    static ChatKeyNotices *shared();
Q_SIGNALS:
    void keyTrustChanged();
};

// Entries that are not text are left out; the standard suite when none given.
// The first load of a suite moves its legacy "chatKeyChanged" list into
// pending (the pinned key of each listed account) and removes it; the pair
// is then kept in memory until the suite's keys change or the cache is forgotten.
ChatKeyPins loadChatKeyPins(SettingsSuite *settings = nullptr);
void forgetChatPinCache();
// Trust on first use: an unknown account gets the key pinned; a key other
// than the pin becomes pending (replacing an earlier pending one). Store the
// pair unless Known came back.
ChatKeySeen observeChatKey(const QString &account, const QString &key, ChatKeyPins &keys);
// Writes each map that differs from the stored one.
void saveChatKeyPins(const ChatKeyPins &keys, SettingsSuite *settings = nullptr);
bool isChatKeyPending(const QString &account, SettingsSuite *settings = nullptr);
// A pending key becomes the pin; without one nothing changes.
void trustChatKey(const QString &account, SettingsSuite *settings = nullptr);
// Both maps removed (the account's identity is gone).
void forgetChatKeys(SettingsSuite *settings = nullptr);

} // namespace dunmar
