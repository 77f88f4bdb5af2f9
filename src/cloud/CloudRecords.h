#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The back end's records, read leniently from its JSON objects: a missing or
// mistyped field takes its default, and a record is refused only when a
// required field is missing or mistyped.
namespace dunmar::cloud {

// Back-end times: ISO 8601 with fractional seconds ("2025-03-01T09:30:00.000Z"),
// and due days "yyyy-MM-dd" read as local midnight in the user's zone.
QString formatTime(const QDateTime &time);
std::optional<QDateTime> parseTime(const QString &text);
std::optional<QDateTime> parseDay(const QString &text);
QString formatDay(const QDateTime &time);

// Takes a value as a list of objects: every element must be an object.
std::optional<QList<QJsonObject>> objectList(const QJsonValue &value);

struct Hours {
    QList<int> days; // weekday numbers, 1 = Sunday, ascending, no duplicates
    int start = 0;   // minutes from midnight
    int end = 0;
    QString timeZone;

    static std::optional<Hours> fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
    bool operator==(const Hours &) const = default;
};

struct Profile {
    using Hours = cloud::Hours;
    QString account;
    QString name, status, emoji, about, color;
    std::optional<bool> online;
    std::optional<QDateTime> lastSeen;
    std::optional<bool> hidePresence;
    std::optional<QDateTime> awayUntil;
    std::optional<Hours> schedule;
    QString sticker, nick;

    static Profile fromJson(const QString &account, const QJsonObject &o);
    bool operator==(const Profile &) const = default;
};

struct Team {
    // The most seats, and members, a team is taken to have.
    static constexpr qint64 maxSeats = 100000;

    QString name;
    qint64 seats = 0; // the team's capacity; 0 when the back end gives none
    bool owner = false;
    std::optional<QString> code;
    std::optional<qint64> members;

    static std::optional<Team> fromJson(const QJsonValue &v);
    bool operator==(const Team &) const = default;
};

struct Member {
    QString id, name;
    bool owner = false, me = false;
    static std::optional<Member> fromJson(const QJsonObject &o);
    bool operator==(const Member &) const = default;
};

struct BlockedPerson {
    QString account, name;
    static std::optional<BlockedPerson> fromJson(const QJsonObject &o);
    bool operator==(const BlockedPerson &) const = default;
};

struct Attach {
    QString kind, key, name;
    double duration = 0;
    qint64 size = 0, width = 0, height = 0;
    std::optional<QByteArray> secret; // local only, never on the wire

    static std::optional<Attach> fromJson(const QJsonValue &v);
    QJsonObject toJson() const;
    bool operator==(const Attach &) const = default;
};

struct ChatReply {
    QString id, text, sender;
    bool operator==(const ChatReply &) const = default;
};

struct ChatRoom {
    QString id, title;
    QString kind = QStringLiteral("team");
    std::optional<QString> lastText;
    std::optional<QDateTime> lastAt;
    std::optional<QString> lastSender;
    std::optional<QString> account, group;
    std::optional<QStringList> members;
    std::optional<QString> owner, lastRef;

    static ChatRoom fromJson(const QJsonObject &o, const QString &id, const std::optional<QJsonObject> &last);
    static std::optional<ChatRoom> fromListEntry(const QJsonObject &entry);
    // How many people a call from the room would hold, the user included: 2
    // in a direct room, a group's listed members (0 without a list), else the
    // team's member count when known, else the entries of `names`.
    int callMemberCount(const QMap<QString, QString> &names, const std::optional<Team> &team) const;
    bool operator==(const ChatRoom &) const = default;
};

// The rooms of one "chatRooms" answer with the members' names and the own account.
struct ChatRoomList {
    QList<ChatRoom> rooms;
    QMap<QString, QString> names; // account id -> display name
    QString me;
    bool operator==(const ChatRoomList &) const = default;
};

struct ChatMessage {
    QString id;
    QDateTime at;
    QString sender, text, ref;
    std::optional<Attach> attach;
    std::optional<ChatReply> reply;
    std::optional<QString> forwarded;
    QMap<QString, QString> reactions;
    // Local only, set by the display form: the text came sealed; the
    // sender's key is not the pinned one and the text waits to be revealed.
    bool sealed = false;
    bool unverified = false;

    static std::optional<ChatMessage> fromJson(const QJsonValue &v);
    bool operator==(const ChatMessage &) const = default;
};
// Any array: elements that are not messages are skipped. Not a list: none.
std::optional<QList<ChatMessage>> chatMessageList(const QJsonValue &v);

struct NickUser {
    QString account, nick, name, emoji, sticker, color;
    bool contact = false;
    // Reads the reply of a nickname search: its "user" and its top-level "contact".
    static std::optional<NickUser> fromReply(const QJsonObject &reply, const QString &askedNick);
    bool operator==(const NickUser &) const = default;
};

struct SharedTask {
    QString code, title, person, from, note;
    std::optional<QDateTime> due;
    QString state = QStringLiteral("sent");
    bool remind = false;
    // The inbox form requires "code"; the single fetch passes the code asked for.
    static std::optional<SharedTask> fromJson(const QJsonObject &o, const std::optional<QString> &code = std::nullopt);
};

struct BoardTask {
    QString id, title, from, to;
    std::optional<QDateTime> due;
    QString state = QStringLiteral("sent");
    static std::optional<BoardTask> fromJson(const QJsonObject &o);
    bool operator==(const BoardTask &) const = default;
};

struct SupportThread {
    QString account, name, device, last;
    QDateTime at;
    bool waiting = false;
    qint64 count = 0;
    static std::optional<SupportThread> fromJson(const QJsonObject &o);
    bool operator==(const SupportThread &) const = default;
};

struct SupportMessage {
    QDateTime at;
    bool fromOwner = false;
    QString text;
    static std::optional<SupportMessage> fromJson(const QJsonObject &o);
    QString identity() const;
    bool operator==(const SupportMessage &) const = default;
};

QList<SupportMessage> supportMessageList(const QJsonObject &reply);
QList<BlockedPerson> blockedList(const QJsonObject &reply);

// Reads every object of a list with a record reader, keeping the readable ones in order.
template<typename Record, typename Reader>
QList<Record> readList(const QJsonValue &value, Reader read)
{
    QList<Record> out;
    if (const auto list = objectList(value)) {
        for (const QJsonObject &o : *list)
            if (auto r = read(o))
                out.append(*r);
    }
    return out;
}

} // namespace dunmar::cloud
