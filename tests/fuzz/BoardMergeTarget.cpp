#include "FuzzTargets.h"

#include "platform/JsonCoding.h"
#include "projects/BoardFormat.h"
#include "projects/BoardMerge.h"

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

namespace dunmar::fuzz {

namespace {

QDateTime at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()); }

const QDateTime kNow = at(1767225600000); // 2026-01-01 00:00 UTC

QUuid id(const char *text) { return QUuid::fromString(QLatin1String(text)); }

// A shared board on this device: a card the reply also holds, one it lacks,
// one with a file, and a tombstone of a card the reply may still carry.
Project localBoard()
{
    Project p;
    p.id = id("0D0D0D0D-0000-4000-8000-000000000001");
    p.name = QStringLiteral("Доска");
    p.color = 0x336699;
    p.icon = QStringLiteral("rocket");
    p.columns = {QStringLiteral("Надо"), QStringLiteral("Готово")};
    p.createdAt = at(1767000000000);
    p.shareCode = QStringLiteral("ABCD-1234");
    p.metaAt = at(1767225000000);
    p.deleted = QMap<QString, QDateTime>{{QStringLiteral("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"), at(1767225650000)}};
    Project::Card shared;
    shared.id = id("11111111-1111-4111-8111-111111111111");
    shared.title = QStringLiteral("Купить");
    shared.createdAt = at(1767225000000);
    shared.updatedAt = at(1767225400000);
    shared.attachments = QList<Project::Attachment>{
        {id("33333333-3333-4333-8333-333333333333"), Project::Attachment::Kind::File, QStringLiteral("a.pdf"),
         QStringLiteral("a.pdf"), std::nullopt, at(1767225000000), QStringLiteral("k/3")}};
    Project::Card mine;
    mine.id = id("44444444-4444-4444-8444-444444444444");
    mine.title = QStringLiteral("Только здесь");
    mine.column = 1;
    mine.createdAt = at(1767225300000);
    mine.delegationID = id("55555555-5555-4555-8555-555555555555");
    p.cards = {mine, shared}; // newest first, as a merge leaves them
    return p;
}

} // namespace

// A peer's reply merged into a local board: ids stay unique, columns stay on
// the board, no stamp lies past this clock's lead, nothing a later tombstone
// removed comes back, newest cards first, and the board survives the
// projects file's writer and reader unchanged.
int boardMerge(const std::uint8_t *data, std::size_t size)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    const Project local = localBoard();
    const BoardMerge merge = mergeBoard(local, doc.object(), kNow);
    const Project &p = merge.project;
    const QDateTime lead = kNow.addMSecs(boardStampLeadMs);

    FUZZ_CHECK(p.id == local.id && p.createdAt == local.createdAt);
    FUZZ_CHECK(!p.metaAt || *p.metaAt <= lead);
    FUZZ_CHECK(p.deleted.has_value());
    for (auto it = local.deleted->cbegin(); it != local.deleted->cend(); ++it)
        FUZZ_CHECK(p.deleted->contains(it.key()) && p.deleted->value(it.key()) >= it.value());
    for (const QDateTime &gone : *p.deleted)
        FUZZ_CHECK(gone <= lead);
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < p.cards.size(); ++i) {
        const Project::Card &c = p.cards[i];
        FUZZ_CHECK(!c.id.isNull());
        FUZZ_CHECK(!ids.contains(c.id));
        ids.insert(c.id);
        FUZZ_CHECK(c.column >= 0 && c.column <= p.lastColumn());
        FUZZ_CHECK(c.createdAt.isValid() && c.createdAt <= lead);
        FUZZ_CHECK(!c.updatedAt || *c.updatedAt <= lead);
        FUZZ_CHECK(i == 0 || p.cards[i - 1].createdAt >= c.createdAt);
        const auto gone = p.deleted->constFind(json::fromUuid(c.id));
        FUZZ_CHECK(gone == p.deleted->cend() || *gone < cardStamp(c));
        QSet<QUuid> files;
        for (const Project::Attachment &a : c.attachments.value_or(QList<Project::Attachment>())) {
            FUZZ_CHECK(!files.contains(a.id));
            files.insert(a.id);
        }
        FUZZ_CHECK(!c.attachments || !c.attachments->isEmpty());
    }
    // Only a tombstone removes a local card.
    for (const Project::Card &c : local.cards)
        FUZZ_CHECK(ids.contains(c.id) || p.deleted->contains(json::fromUuid(c.id)));

    QString why;
    const std::optional<Project> back = projectsFile::decodeProject(p.toJson(), &why);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == p);
    return doc.object().value(QLatin1String("board")).isObject() ? 1 : 0;
}

} // namespace dunmar::fuzz
