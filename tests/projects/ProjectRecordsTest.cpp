#include "ProjectsTestSupport.h"

#include "projects/Project.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

Project fullBoard()
{
    Project p = board(1, "Сайт", {"Надо", "В работе", "Готово"});
    Project::Card c = card(2, "Смета", 2);
    c.note = "см. https://example.org";
    c.assignee = "Анна";
    c.due = utc(2026, 3, 1, 9, 30);
    c.tags = {"срочно", "клиент"};
    c.delegationID = uuid(9);
    c.doneAt = utc(2026, 2, 1, 0, 0, 1);
    c.updatedAt = utc(2026, 2, 1, 0, 0, 1);
    Project::Attachment a;
    a.id = uuid(3);
    a.kind = Project::Attachment::Kind::Voice;
    a.name = "Голосовое";
    a.file = uuidText(3) + ".m4a";
    a.duration = 2.5;
    a.createdAt = utc(2026, 2, 1);
    a.remoteKey = "k/1";
    c.attachments = QList<Project::Attachment>{a};
    p.cards = {c, card(4, "Второй")};
    p.archived = false;
    p.shareCode = "ABC";
    p.shareURL = "https://example.org/j/ABC";
    p.version = 7;
    p.members = QList<Project::Member>{{"acc-1", "Анна", true, true}};
    p.metaAt = utc(2026, 1, 2);
    p.deleted = QMap<QString, QDateTime>{{uuidText(5), utc(2026, 1, 3)}};
    return p;
}

std::optional<Project> decode(const QJsonObject &o, ProjectDecodeNotes *notes = nullptr)
{
    QString why;
    return projectsFile::decodeProject(o, &why, notes);
}

} // namespace

TEST(ProjectRecords, EveryFieldSurvivesTheFile)
{
    const Project p = fullBoard();
    const QJsonArray written = projectsFile::encode({p});
    const QJsonArray reread = QJsonDocument::fromJson(QJsonDocument(written).toJson(QJsonDocument::Compact)).array();
    ProjectDecodeNotes notes;
    const std::optional<Project> back = decode(reread[0].toObject(), &notes);
    ASSERT_TRUE(back);
    EXPECT_FALSE(notes.any());
    EXPECT_EQ(*back, p);
}

TEST(ProjectRecords, AbsentOptionalsAreLeftOutAndAnEmptyTombstoneMapIsWritten)
{
    Project p = board(1, "Сайт", {"Надо"}, {card(2, "А")});
    QJsonObject o = p.toJson();
    for (const char *key : {"archived", "shareCode", "shareURL", "version", "members", "metaAt", "deleted"})
        EXPECT_FALSE(o.contains(key)) << key;
    const QJsonObject c = o.value("cards").toArray()[0].toObject();
    for (const char *key : {"assignee", "due", "delegationID", "doneAt", "attachments", "updatedAt"})
        EXPECT_FALSE(c.contains(key)) << key;
    p.deleted = QMap<QString, QDateTime>();
    EXPECT_EQ(p.toJson().value("deleted"), QJsonValue(QJsonObject()));
}

TEST(ProjectRecords, WhatADamagedRecordTakesWithIt)
{
    // Each case damages one record of a board with two cards (the first with
    // one attachment); the board, cards and attachments that remain are counted.
    struct Case {
        const char *name;
        std::function<void(QJsonObject &board)> damage;
        bool boardKept;
        int cards;
        int attachments;
    };
    const auto firstCard = [](QJsonObject &b, const std::function<void(QJsonObject &)> &f) {
        QJsonArray cards = b.value("cards").toArray();
        QJsonObject c = cards[0].toObject();
        f(c);
        cards[0] = c;
        b.insert("cards", cards);
    };
    const Case cases[] = {
        {"intact", [](QJsonObject &) {}, true, 2, 1},
        {"board without createdAt", [](QJsonObject &b) { b.remove("createdAt"); }, false, 0, 0},
        {"board colour above 32 bits", [](QJsonObject &b) { b.insert("color", 4294967296.0); }, false, 0, 0},
        {"board colour a fraction", [](QJsonObject &b) { b.insert("color", 1.5); }, false, 0, 0},
        {"archived as text", [](QJsonObject &b) { b.insert("archived", "yes"); }, false, 0, 0},
        {"archived null reads as absent", [](QJsonObject &b) { b.insert("archived", QJsonValue()); }, true, 2, 1},
        {"card without note", [&](QJsonObject &b) { firstCard(b, [](QJsonObject &c) { c.remove("note"); }); }, true, 1, 0},
        {"card without tags", [&](QJsonObject &b) { firstCard(b, [](QJsonObject &c) { c.remove("tags"); }); }, true, 1, 0},
        {"card column a fraction", [&](QJsonObject &b) { firstCard(b, [](QJsonObject &c) { c.insert("column", 0.5); }); }, true, 1, 0},
        {"card due as text", [&](QJsonObject &b) { firstCard(b, [](QJsonObject &c) { c.insert("due", "завтра"); }); }, true, 1, 0},
        {"card without attachments", [&](QJsonObject &b) { firstCard(b, [](QJsonObject &c) { c.remove("attachments"); }); }, true, 2, 0},
        {"attachment of kind photo", [&](QJsonObject &b) {
             firstCard(b, [](QJsonObject &c) { c.insert("attachments", QJsonArray{attachmentJson(7, "photo")}); });
         }, true, 2, 0},
        {"attachment without file", [&](QJsonObject &b) {
             QJsonObject a = attachmentJson(7);
             a.remove("file");
             firstCard(b, [&](QJsonObject &c) { c.insert("attachments", QJsonArray{a}); });
         }, true, 2, 0},
    };
    for (const Case &c : cases) {
        QJsonObject b = boardJson(1, "Сайт", {cardJson(2, "Смета", {attachmentJson(3)}), cardJson(4, "Счёт")});
        c.damage(b);
        const std::optional<Project> p = decode(b);
        ASSERT_EQ(p.has_value(), c.boardKept) << c.name;
        if (!p)
            continue;
        EXPECT_EQ(p->cards.size(), c.cards) << c.name;
        int attachments = 0;
        for (const Project::Card &card : p->cards)
            attachments += card.attachments ? int(card.attachments->size()) : 0;
        EXPECT_EQ(attachments, c.attachments) << c.name;
    }
}

// The file keeps every date a peer's board carries, the years 1 to 9999 (in
// seconds since 2001: -63113904000 to 252423993599.999), and none past them.
TEST(ProjectRecords, DatesOfTheYearsOneTo9999AreKept)
{
    struct Case {
        double seconds;
        std::optional<qint64> ms; // since 1970; none: the card is dropped
    } cases[] = {
        {-63113904000.0, -62135596800000},       // 0001-01-01
        {-63113904000.001, std::nullopt},
        {252423993599.999, 253402300799999},     // 9999-12-31 23:59:59.999
        {252423993600.0, std::nullopt},
        {1e11 + 1, 978307200000 + 100000000001000}, // past what other files keep
    };
    for (const Case &c : cases) {
        QJsonObject b = boardJson(1, "Сайт", {cardJson(2, "Смета"), cardJson(4, "Счёт")});
        QJsonArray cards = b.value("cards").toArray();
        QJsonObject first = cards[0].toObject();
        first.insert("due", c.seconds);
        cards[0] = first;
        b.insert("cards", cards);
        const std::optional<Project> p = decode(b);
        ASSERT_TRUE(p) << c.seconds;
        ASSERT_EQ(p->cards.size(), c.ms ? 2 : 1) << c.seconds;
        if (!c.ms)
            continue;
        ASSERT_TRUE(p->cards[0].due);
        EXPECT_EQ(p->cards[0].due->toMSecsSinceEpoch(), *c.ms) << c.seconds;
        EXPECT_EQ(decode(p->toJson()), p) << c.seconds;
    }
}

TEST(ProjectRecords, LowerCaseIdsReadAsTheSameIdAndAreWrittenUpperCase)
{
    QJsonObject c = cardJson(2, "Смета");
    c.insert("id", "0000000a-0000-4000-8000-00000000000b");
    const std::optional<Project> p = decode(boardJson(1, "Сайт", {c}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cards[0].id, QUuid("0000000A-0000-4000-8000-00000000000B"));
    EXPECT_EQ(p->toJson().value("cards").toArray()[0].toObject().value("id").toString(),
              "0000000A-0000-4000-8000-00000000000B");
}

TEST(ProjectRecords, EqualityCountsTheStamps)
{
    Project a = fullBoard();
    Project b = a;
    EXPECT_EQ(a, b);
    b.cards[1].updatedAt = utc(2026, 5, 5);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.cards[1].sameContent(b.cards[1]));
    b = a;
    b.deleted.reset();
    EXPECT_NE(a, b);
}

TEST(ProjectRecords, OpenCards)
{
    struct Case {
        QStringList columns;
        QList<qint64> cardColumns;
        int open;
    };
    const Case cases[] = {
        {{"Надо", "В работе", "Готово"}, {0, 1, 2}, 2},
        {{"Надо", "В работе", "Готово"}, {2, 5}, 0},    // past the end counts as done
        {{"Надо", "В работе", "Готово"}, {-1}, 1},      // a negative column is open
        {{}, {0}, 0},                                   // no columns: column 0 is done
        {{}, {-3, 0}, 1},
        {{"Одна"}, {0}, 0},
    };
    for (const Case &c : cases) {
        Project p = board(1, "Б", c.columns);
        int n = 10;
        for (qint64 col : c.cardColumns)
            p.cards << card(n++, "к", col);
        EXPECT_EQ(p.openCardCount(), c.open) << c.columns.join(',').toStdString();
    }
}

TEST(ProjectRecords, ColourName)
{
    Project p = board(1, "Б", {});
    p.color = 0xFF9184D9; // the top byte is ignored
    EXPECT_EQ(p.colorName(), "#9184d9");
    p.color = 0x0000FF;
    EXPECT_EQ(p.colorName(), "#0000ff");
}
