#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace dunmar {
class JsonFileWriter;
class SettingsSuite;
struct Meeting;
} // namespace dunmar

namespace dunmar::calls {

// The history of finished calls, newest first, saved whole to
// "Dunmar/calls.json" after every change. Keeps the seen marker of missed
// calls ("callLogSeen") and finds the meeting made from a recorded call.
class CallLog : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Answered, Missed, Declined, Busy, Failed };
    static QString outcomeText(Outcome outcome);
    static std::optional<Outcome> outcomeFrom(const QString &text);

    struct Entry {
        QUuid id = QUuid::createUuid();
        std::optional<QString> callID;
        QStringList peers; // the other participants' accounts
        QString name;
        std::optional<QString> room;
        bool outgoing = false;
        bool video = false;
        bool group = false;
        QDateTime startedAt;
        std::optional<QDateTime> connectedAt;
        double duration = 0; // seconds of talk
        Outcome outcome = Outcome::Missed;
        std::optional<QString> reason;
        bool recorded = false;
        std::optional<QUuid> recordedMeetingID;

        bool operator==(const Entry &other) const = default;
        bool isMissed() const { return !outgoing && outcome == Outcome::Missed; }

        QJsonObject toJson() const;
        // The keys and values in the order the file writes them.
        QList<std::pair<QLatin1StringView, QJsonValue>> fields() const;
        // Every required key present with its type and a known outcome; none otherwise.
        static std::optional<Entry> fromJson(const QJsonObject &o, QString *why = nullptr);
    };

    static constexpr int maxEntries = 300;
    static inline const QString seenKey = QStringLiteral("callLogSeen");

    // The user's account, none while signed out; read when an entry's peers
    // come from its room.
    using AccountSource = std::function<std::optional<QString>()>;

    CallLog(QString path, SettingsSuite *settings, QObject *parent = nullptr);
    ~CallLog() override;
    // "calls.json" in the program's folder, the seen marker in the standard
    // suite; the account is set by whoever owns the signed-in client.
    static CallLog *shared();
    static QString defaultPath();

    void setAccountSource(AccountSource source);

    const QList<Entry> &entries() const { return m_entries; }
    QDateTime seenAt() const { return m_seenAt; }
    QString path() const { return m_path; }

    void add(Entry entry);
    void save();
    void remove(const QUuid &id);
    // Every entry goes, and the empty history is saved (the account's wipe).
    void clear();
    void setRecordedMeeting(const QUuid &meetingID, const std::optional<QString> &callID);

    int unseenMissedCount() const;
    // Incoming missed calls that started on the calendar day of `day` in the
    // user's zone.
    int missedCount(const QDateTime &day) const;
    // Moves the marker to now, or to the newest missed call's start when that
    // is later; returns how many were unseen before.
    int markSeen();

    static std::optional<Meeting> recordedMeeting(const Entry &entry, const QList<Meeting> &meetings);
    // The other accounts of a direct room "dm:<a>:<b>"; empty for any other room.
    static QStringList peersFromRoom(const QString &room, const std::optional<QString> &account);

    // A call's length: "32 с" under a minute, then "4:05" and "1:02:03"
    // (rounded), or "42 мин" and "1 ч 5 мин" (whole minutes, as the week's talk).
    static QString durationText(double seconds);
    static QString minutesText(double seconds);

    // Returns when the last save is on disk (tests, quitting).
    bool flush();

    // The history file's bytes: one compact array, each entry's keys in order.
    static QByteArray encode(const QList<Entry> &entries);

Q_SIGNALS:
    void entriesChanged();
    void seenAtChanged();

private:
    void load();

    QString m_path;
    SettingsSuite *m_settings;
    AccountSource m_account;
    QList<Entry> m_entries;
    QDateTime m_seenAt;
    std::unique_ptr<JsonFileWriter> m_writer;
};

} // namespace dunmar::calls
