#include "projects/BoardMerge.h"

#include "platform/JsonCoding.h"
#include "projects/BoardFormat.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace dunmar {

using namespace Qt::StringLiterals;

namespace {

void applyEnvelope(Project &p, const QJsonObject &reply)
{
    const QJsonValue code = reply.value("code"_L1), url = reply.value("url"_L1), members = reply.value("members"_L1);
    if (code.isString())
        p.shareCode = code.toString();
    if (url.isString())
        p.shareURL = url.toString();
    if (const auto version = boardWhole(reply.value("version"_L1), false))
        p.version = *version;
    if (members.isArray()) {
        QList<Project::Member> list;
        for (const QJsonValue &m : members.toArray())
            list << boardMember(m.toObject());
        p.members = list;
    }
}

void applyHeader(Project &p, const QJsonObject &board, const QDateTime &remote)
{
    const QJsonValue name = board.value("name"_L1), icon = board.value("icon"_L1);
    if (name.isString())
        p.name = name.toString();
    if (const auto color = boardWhole(board.value("color"_L1), true))
        p.color = quint32(quint64(*color) & 0xFFFFFFFFu);
    if (icon.isString() && !icon.toString().isEmpty())
        p.icon = icon.toString();
    const QJsonValue columnsValue = board.value("columns"_L1);
    if (columnsValue.isArray() && !columnsValue.toArray().isEmpty()) {
        QStringList columns;
        bool strings = true;
        for (const QJsonValue &c : columnsValue.toArray()) {
            strings = strings && c.isString();
            columns << c.toString();
        }
        if (strings)
            p.columns = columns;
    }
    p.metaAt = remote;
}

// The reply's tombstones, only when every value is a number. A card's id is
// kept in its usual form (as cards are looked up and the projects file reads
// it back); two forms of one id keep the later stamp.
QMap<QString, QDateTime> tombstones(const QJsonValue &value, const QDateTime &now)
{
    QMap<QString, QDateTime> out;
    if (!value.isObject())
        return out;
    const QJsonObject o = value.toObject();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const auto date = boardDate(it.value());
        if (!date)
            return {};
        const QUuid id = json::toUuid(it.key());
        const QString key = id.isNull() ? it.key() : json::fromUuid(id);
        const QDateTime stamp = peerStamp(*date, now);
        auto at = out.find(key);
        if (at == out.end())
            out.insert(key, stamp);
        else if (stamp > at.value())
            at.value() = stamp;
    }
    return out;
}

// Appends every file of `from` whose id `to` lacks (the first of a repeated id).
void joinFiles(std::optional<QList<Project::Attachment>> &to, const QList<Project::Attachment> &from)
{
    QList<Project::Attachment> list = to.value_or(QList<Project::Attachment>());
    QSet<QUuid> held;
    held.reserve(list.size() + from.size());
    for (const Project::Attachment &a : std::as_const(list))
        held.insert(a.id);
    for (const Project::Attachment &a : from) {
        if (held.contains(a.id))
            continue;
        held.insert(a.id);
        list << a;
    }
    if (list.isEmpty())
        to.reset();
    else
        to = std::move(list);
}

} // namespace

BoardMerge mergeBoard(Project p, const QJsonObject &reply, const QDateTime &now)
{
    applyEnvelope(p, reply);
    const QJsonValue boardValue = reply.value("board"_L1);
    if (!boardValue.isObject())
        return {std::move(p), false};
    const QJsonObject board = boardValue.toObject();

    const QDateTime remote = peerStamp(boardDate(board.value("metaAt"_L1)).value_or(boardDistantPast()), now);
    const QDateTime local = p.metaAt.value_or(boardDistantPast());
    bool localNewer = false;
    if (remote >= local)
        applyHeader(p, board, remote);
    else
        localNewer = true;

    QMap<QString, QDateTime> merged = p.deleted.value_or(QMap<QString, QDateTime>());
    const QMap<QString, QDateTime> remoteDeleted = tombstones(board.value("deleted"_L1), now);
    for (auto it = remoteDeleted.cbegin(); it != remoteDeleted.cend(); ++it) {
        auto at = merged.find(it.key());
        if (at == merged.end())
            merged.insert(it.key(), it.value());
        else if (it.value() > at.value())
            at.value() = it.value();
    }
    p.deleted = merged;

    QHash<QUuid, int> localIndex;
    localIndex.reserve(p.cards.size());
    for (int i = 0; i < p.cards.size(); ++i)
        localIndex.insert(p.cards[i].id, i);

    // The reply's cards in the reply's order (a repeated id keeps its first
    // place and its last value), then local-only cards in local order.
    QList<Project::Card> cards;
    QHash<QUuid, int> at;
    const QJsonValue cardsValue = board.value("cards"_L1);
    const QJsonArray replyCards = cardsValue.isArray() ? cardsValue.toArray() : QJsonArray();
    cards.reserve(replyCards.size() + p.cards.size());
    at.reserve(replyCards.size() + p.cards.size());
    for (const QJsonValue &element : replyCards) {
        auto card = readBoardCard(element.toObject(), now);
        if (!card)
            continue;
        card->createdAt = peerStamp(card->createdAt, now);
        if (card->updatedAt)
            card->updatedAt = peerStamp(*card->updatedAt, now);
        const auto l = localIndex.constFind(card->id);
        const Project::Card *mine = l == localIndex.cend() ? nullptr : &p.cards[l.value()];
        card->delegationID = mine ? mine->delegationID : std::nullopt;
        card->attachments = mine ? mine->attachments : std::nullopt;
        QList<Project::Attachment> files;
        const QJsonValue filesValue = element.toObject().value("files"_L1);
        if (filesValue.isArray()) {
            const QJsonArray list = filesValue.toArray();
            files.reserve(list.size());
            for (const QJsonValue &f : list)
                if (auto file = readBoardFile(f.toObject(), now))
                    files << std::move(*file);
        }
        joinFiles(card->attachments, files);
        const auto seen = at.constFind(card->id);
        if (seen == at.cend()) {
            at.insert(card->id, int(cards.size()));
            cards << std::move(*card);
        } else {
            cards[seen.value()] = std::move(*card);
        }
    }
    for (const Project::Card &mine : std::as_const(p.cards)) {
        const auto seen = at.constFind(mine.id);
        if (seen != at.cend() && cardStamp(cards[seen.value()]) >= cardStamp(mine))
            continue;
        localNewer = true;
        if (seen == at.cend()) {
            at.insert(mine.id, int(cards.size()));
            cards << mine;
        } else {
            // The local card wins; files another member attached stay with it.
            Project::Card kept = mine;
            joinFiles(kept.attachments, cards[seen.value()].attachments.value_or(QList<Project::Attachment>()));
            cards[seen.value()] = std::move(kept);
        }
    }

    const qint64 last = p.lastColumn();
    QList<Project::Card> kept;
    kept.reserve(cards.size());
    for (Project::Card &c : cards) {
        const auto gone = merged.constFind(json::fromUuid(c.id));
        if (gone != merged.cend() && gone.value() >= cardStamp(c))
            continue;
        c.column = std::min(std::max<qint64>(c.column, 0), last);
        kept << std::move(c);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Project::Card &a, const Project::Card &b) { return a.createdAt > b.createdAt; });
    p.cards = std::move(kept);
    return {std::move(p), localNewer};
}

} // namespace dunmar
