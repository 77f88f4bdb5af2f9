#include "ProjectsTestSupport.h"

#include "projects/BoardFormat.h"
#include "projects/ProjectStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;
using namespace dunmar::test;

namespace {

QDateTime ms(qint64 v) { return QDateTime::fromMSecsSinceEpoch(v, QTimeZone::utc()); }
constexpr qint64 T0 = 1767225600000; // 2026-01-01T00:00:00Z

} // namespace

TEST(BoardFormat, AFixtureBoardGivesItsPayloadValueByValue)
{
    Project p = board(1, "Склад", {"Надо", "Готово"});
    p.color = 0xFF8800;
    p.createdAt = ms(T0);
    p.deleted = QMap<QString, QDateTime>{{uuidText(9), ms(T0 + 1500)}};
    Project::Card a = card(2, "Стеллажи", 1);
    a.note = "в два ряда";
    a.assignee = "Ира";
    a.due = ms(T0 + 86400000);
    a.tags = {"склад"};
    a.createdAt = ms(T0 + 10);
    a.doneAt = ms(T0 + 20);
    a.updatedAt = ms(T0 + 30);
    a.delegationID = uuid(50);
    Project::Attachment sent{uuid(3), Project::Attachment::Kind::Voice, "Голос", uuidText(3) + "-voice.m4a", 12.5,
                             ms(T0), QString("board/K1")};
    Project::Attachment local{uuid(4), Project::Attachment::Kind::File, "План.pdf", uuidText(4) + "-План.pdf", {},
                              ms(T0), {}};
    a.attachments = QList<Project::Attachment>{sent, local};
    Project::Card b = card(5, "Полы");
    b.createdAt = ms(T0 + 40);
    p.cards = {a, b};

    const QJsonObject o = boardObject(p);
    EXPECT_EQ(o.keys(), (QStringList{"cards", "color", "columns", "deleted", "icon", "metaAt", "name"}));
    EXPECT_EQ(o["name"], "Склад");
    EXPECT_EQ(o["color"].toDouble(), 16746496.0);
    EXPECT_EQ(o["icon"], "square.grid.2x2");
    EXPECT_EQ(o["columns"], (QJsonArray{"Надо", "Готово"}));
    EXPECT_EQ(o["metaAt"].toDouble(), double(T0)); // no metaAt: createdAt
    EXPECT_EQ(o["deleted"], (QJsonObject{{uuidText(9), double(T0 + 1500)}}));
    const QJsonArray cards = o["cards"].toArray();
    ASSERT_EQ(cards.size(), 2);
    const QJsonObject c = cards[0].toObject();
    EXPECT_EQ(c.size(), 11);
    EXPECT_EQ(c["id"], "00000000-0000-4000-8000-000000000002");
    EXPECT_EQ(c["title"], "Стеллажи");
    EXPECT_EQ(c["note"], "в два ряда");
    EXPECT_EQ(c["column"].toDouble(), 1.0);
    EXPECT_EQ(c["assignee"], "Ира");
    EXPECT_EQ(c["due"].toDouble(), double(T0 + 86400000));
    EXPECT_EQ(c["tags"], (QJsonArray{"склад"}));
    EXPECT_EQ(c["createdAt"].toDouble(), double(T0 + 10));
    EXPECT_EQ(c["doneAt"].toDouble(), double(T0 + 20));
    EXPECT_EQ(c["updatedAt"].toDouble(), double(T0 + 30));
    EXPECT_EQ(c["files"], (QJsonArray{QJsonObject{{"id", uuidText(3)}, {"key", "board/K1"}, {"kind", "voice"},
                                                  {"name", "Голос"}, {"duration", 12.5}}}));
    const QJsonObject d = cards[1].toObject();
    EXPECT_TRUE(d["assignee"].isNull());
    EXPECT_TRUE(d["due"].isNull());
    EXPECT_TRUE(d["doneAt"].isNull());
    EXPECT_EQ(d["updatedAt"].toDouble(), double(T0 + 40)); // no updatedAt: createdAt
    EXPECT_EQ(d["files"], QJsonArray());
}

TEST(BoardFormat, DatesReadOnlyAsNumbersOfTheYearsOneToNineThousand)
{
    struct Case {
        QJsonValue value;
        std::optional<qint64> ms;
    } cases[] = {
        {1500.0, 1500},
        {1500.4, 1500},
        {1500.5, 1501},
        {-1500.5, -1501},
        {"1500", std::nullopt},
        {QJsonValue::Null, std::nullopt},
        {QJsonValue(), std::nullopt},
        {-62135596800000.0, -62135596800000},   // 0001-01-01
        {-62135596800001.0, std::nullopt},
        {253402300799999.0, 253402300799999},   // 9999-12-31 23:59:59.999
        {253402300800000.0, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto d = boardDate(c.value);
        ASSERT_EQ(d.has_value(), c.ms.has_value()) << c.value.toDouble();
        if (d)
            EXPECT_EQ(d->toMSecsSinceEpoch(), *c.ms);
    }
    EXPECT_TRUE(boardMillis(std::nullopt).isNull());
    EXPECT_EQ(boardDistantPast(), boardDate(-62135596800000.0));
}

TEST(BoardFormat, NumbersBeyondTwoToTheFiftyThreeAreIllTyped)
{
    EXPECT_EQ(boardWhole(4294967296.0 + 255, true), 4294967551);
    EXPECT_EQ(boardWhole(7.9, true), 7);
    EXPECT_EQ(boardWhole(-7.9, true), -7);
    EXPECT_EQ(boardWhole(7.5, false), std::nullopt);
    EXPECT_EQ(boardWhole(9007199254740992.0, false), 9007199254740992);
    EXPECT_EQ(boardWhole(18014398509481984.0, true), std::nullopt);
    EXPECT_EQ(boardWhole(1e300, true), std::nullopt);
    EXPECT_EQ(boardWhole("3", true), std::nullopt);
}

TEST(BoardFormat, MembersAndFilesFallBackToTheirDefaults)
{
    EXPECT_EQ(boardMember({}), (Project::Member{"", "Участник", false, false}));
    EXPECT_EQ(boardMember({{"id", "A1"}, {"name", "Ира"}, {"owner", true}, {"me", 1}}),
              (Project::Member{"A1", "Ира", true, false}));

    const QDateTime now = ms(T0);
    const auto noName = readBoardFile({{"id", uuidText(3).toLower()}, {"key", "k"}, {"kind", "Voice"}}, now);
    ASSERT_TRUE(noName);
    EXPECT_EQ(noName->id, uuid(3));
    EXPECT_EQ(noName->kind, Project::Attachment::Kind::File);
    EXPECT_EQ(noName->name, "Файл");
    EXPECT_EQ(noName->file, uuidText(3) + "-file");
    EXPECT_EQ(noName->duration, std::nullopt);
    EXPECT_EQ(noName->createdAt, now);
    EXPECT_EQ(noName->remoteKey, "k");

    const auto slashes = readBoardFile({{"id", uuidText(3)}, {"key", "k"}, {"name", "../../etc/passwd"},
                                        {"kind", "voice"}, {"duration", 3.25}}, now);
    ASSERT_TRUE(slashes);
    EXPECT_EQ(slashes->name, "../../etc/passwd");
    EXPECT_EQ(slashes->file, uuidText(3) + "-passwd");
    EXPECT_TRUE(isPlainFileName(slashes->file));
    EXPECT_EQ(slashes->kind, Project::Attachment::Kind::Voice);
    EXPECT_EQ(slashes->duration, 3.25);
    EXPECT_EQ(readBoardFile({{"id", uuidText(3)}, {"key", "k"}, {"name", "a/.."}}, now)->file, uuidText(3) + "-file");
    EXPECT_FALSE(readBoardFile({{"id", uuidText(3)}}, now));
    EXPECT_FALSE(readBoardFile({{"id", "nope"}, {"key", "k"}}, now));

    const auto c = readBoardCard({{"id", uuidText(2)}, {"createdAt", "2026-01-01"}, {"column", 2.7}, {"tags", 5}}, now);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->createdAt, now);
    EXPECT_EQ(c->column, 2);
    EXPECT_TRUE(c->tags.isEmpty());
    EXPECT_EQ(c->title, "");
    EXPECT_FALSE(readBoardCard({{"title", "x"}}, now));
}

TEST(BoardFormat, ThePayloadOfAnUnknownBoardIsNone)
{
    ScopedHome home;
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    store.replaceAll({board(1, "A", {"Надо"})});
    EXPECT_FALSE(store.boardPayload(uuid(2)));
    ASSERT_TRUE(store.boardPayload(uuid(1)));
    EXPECT_EQ((*store.boardPayload(uuid(1)))["name"], "A");
}
