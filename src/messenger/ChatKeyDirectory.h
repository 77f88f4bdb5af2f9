#pragma once

#include "cloud/CloudRecords.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <optional>

namespace dunmar {

class DunmarCloud;
class DataVault;
class SettingsSuite;

// What a room's key fetch gave: only Keys lets a message be sealed.
struct ChatRoomKeys {
    enum class Kind { Keys, Changed, Missing, Failed };
    Kind kind = Kind::Failed;
    QMap<QString, QString> keys; // Keys: account id -> base64 public key, own included
    QStringList changed;         // Changed: ascending account ids whose new key waits for trust
    bool operator==(const ChatRoomKeys &) const = default;
};

// The accounts a room's record names as its readers, the own one included:
// direct rooms their "account", groups their "members", team rooms the
// team's members. Empty when the record names nobody besides me.
QStringList chatRoomReaders(const cloud::ChatRoom &room, const QStringList &teamMembers, const QString &me);

// The key directory of the back end ("chatKeySet", "chatKeys") with the
// room key cache, the missing marks, the published marker and the rooms
// allowed to send plain for this run. Main thread only.
class ChatKeyDirectory : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 freshMs = 600'000;
    static constexpr qint64 missingMs = 30'000;

    static ChatKeyDirectory *shared();
    explicit ChatKeyDirectory(QObject *parent = nullptr);

    // readers: chatRoomReaders() of the room; keys of other accounts are dropped.
    QCoro::Task<ChatRoomKeys> roomKeys(QString room, QStringList readers, DunmarCloud *cloud);
    QCoro::Task<> publishOwnKey(DunmarCloud *cloud);
    void forgetRoomKeys(); // the next fetch asks the back end

    bool plainAllowed(const QString &room) const;
    void allowPlain(const QString &room);

    void setVault(DataVault *vault); // the shared vault unless set
    void setSettings(SettingsSuite *settings); // the standard suite unless set
    void reset();                    // every memory state of this run

private:
    DataVault *vault() const;
    ChatRoomKeys withPending(const QMap<QString, QString> &keys) const;

    struct Fetched {
        QMap<QString, QString> keys;
        qint64 atMs = 0;
    };
    DataVault *m_vault = nullptr;
    SettingsSuite *m_settings = nullptr;
    QHash<QString, Fetched> m_roomKeys;
    QHash<QString, qint64> m_missingAt;
    std::optional<QString> m_published;
    QSet<QString> m_plainRooms;
};

// The shared directory's fetch.
QCoro::Task<ChatRoomKeys> chatRoomKeys(QString room, QStringList readers, DunmarCloud *cloud);

} // namespace dunmar
