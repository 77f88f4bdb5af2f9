#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace dunmar {

// One kanban board: named columns and the cards placed in them. Plain values;
// `ProjectStore` is the one place they change.
struct Project
{
    struct Member
    {
        QString id;
        QString name;
        bool owner = false;
        bool me = false;
        bool operator==(const Member &) const = default;
    };

    struct Attachment
    {
        enum class Kind { Voice, File };
        QUuid id;
        Kind kind = Kind::File;
        QString name;
        QString file; // a plain name inside the attachments folder; anything else is no local file
        std::optional<double> duration;
        QDateTime createdAt;
        std::optional<QString> remoteKey;
        bool operator==(const Attachment &) const = default;
    };

    struct Card
    {
        QUuid id;
        QString title;
        QString note;
        qint64 column = 0;
        std::optional<QString> assignee;
        std::optional<QDateTime> due;
        QStringList tags;
        QDateTime createdAt;
        std::optional<QUuid> delegationID;
        std::optional<QDateTime> doneAt;
        std::optional<QList<Attachment>> attachments;
        std::optional<QDateTime> updatedAt;
        bool operator==(const Card &) const = default;
        // Equal in every field but `updatedAt`.
        bool sameContent(const Card &other) const;
        int count(Attachment::Kind kind) const;
    };

    QUuid id;
    QString name;
    quint32 color = 0;
    QString icon;
    QStringList columns;
    QList<Card> cards;
    QDateTime createdAt;
    std::optional<bool> archived;
    std::optional<QString> shareCode;
    std::optional<QString> shareURL;
    std::optional<qint64> version;
    std::optional<QList<Member>> members;
    std::optional<QDateTime> metaAt;
    std::optional<QMap<QString, QDateTime>> deleted;

    bool operator==(const Project &) const = default;

    bool isArchived() const { return archived.value_or(false); }
    bool isShared() const { return shareCode.has_value(); }
    // The done column: max(columns - 1, 0).
    qint64 lastColumn() const { return std::max<qint64>(columns.size() - 1, 0); }
    // Cards left of the done column (with no columns: cards in a negative column).
    int openCardCount() const;
    int indexOfCard(const QUuid &cardId) const;
    // 0xRRGGBB as "#rrggbb" (the top byte ignored).
    QString colorName() const;

    QJsonObject toJson() const;
};

// What reading a projects file left out: one line per dropped record or
// renumbered duplicate, naming where it was.
struct ProjectDecodeNotes
{
    QStringList dropped;
    QStringList renumbered;
    bool any() const { return !dropped.isEmpty() || !renumbered.isEmpty(); }
};

namespace projectsFile {

// A board as read: its required keys must be there; a card or attachment that
// does not decode is left out (with a note), the rest of the board kept.
std::optional<Project> decodeProject(const QJsonObject &o, QString *why, ProjectDecodeNotes *notes = nullptr,
                                     const QString &where = {});
std::optional<Project::Card> decodeCard(const QJsonObject &o, QString *why, ProjectDecodeNotes *notes = nullptr,
                                        const QString &where = {});
std::optional<Project::Attachment> decodeAttachment(const QJsonObject &o, QString *why);

// Gives a fresh id to every later board with an id seen before, and to every
// later card (within its board) and attachment (within its card) likewise.
void renumberDuplicates(QList<Project> &projects, ProjectDecodeNotes *notes = nullptr);

QJsonArray encode(const QList<Project> &projects);
QByteArray encodeBytes(const QList<Project> &projects);

QString kindName(Project::Attachment::Kind kind);

} // namespace projectsFile
} // namespace dunmar
