#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::computer {

// A text field of a reply object; empty when missing or of another type.
QString textField(const QJsonObject &o, QLatin1String key);

// Opens the texts of agent replies: "e2e:" texts with the account's agent
// key, plain ones as they are. A copy holds the key, so it can work off the
// main thread.
struct Opener {
    std::optional<QByteArray> key;
    QString open(const QString &text) const;
};

// One of the user's computers, as the back end lists it.
struct Computer {
    QString id;
    QString name;
    QString host; // "|"-separated parts: host name, two shown ones, "e2e" when it seals
    bool online = false;
    std::optional<QDateTime> seen;
    QStringList folders;

    // A computer whose agent has not asked for work for this long counts as offline.
    static constexpr int silentSeconds = 30;
    // Online as the back end says, unless its last request is older than silentSeconds.
    static bool onlineAt(bool online, const std::optional<QDateTime> &seen, const QDateTime &now);

    QStringList hostParts() const;
    // Whether the agent takes sealed tasks: part 4 is exactly "e2e".
    bool seals() const;
    QString displayName() const;

    static std::optional<Computer> parse(const QJsonObject &o, const Opener &opener);
    // A folder list; for a computer that seals, only a sealed one counts.
    static QStringList parseFolders(const QJsonValue &v, const Opener &opener, bool sealedOnly = false);
    bool operator==(const Computer &) const = default;
};

// One agent job.
struct ComputerJob {
    QString id;
    QDateTime at;
    QString text;
    QString status;
    QString result;
    QString dir;
    QString computer;
    // The result came plain from a computer that seals: result holds the
    // warning instead of the answer, and it is neither copied nor read aloud.
    bool unsealed = false;

    QString statusText() const;
    // Waiting for its computer or its turn, or running: it may be stopped.
    bool stoppable() const;
    static QString unsealedText();

    // `sealing` says whether the job's computer seals (a plain result is then refused).
    static std::optional<ComputerJob> parse(const QJsonObject &o, const Opener &opener, const QDateTime &now,
                                            bool sealing = false);
    bool operator==(const ComputerJob &) const = default;
};

} // namespace dunmar::computer
