// The lenient readers of the back end's records, and a bounded fuzz of them.
#include "cloud/CloudRecords.h"

#include "platform/Clock.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::cloud;

namespace {
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

struct HoursCase {
    const char *json;
    bool accepted;
    QList<int> days;
};

TEST(Records, HoursRules)
{
    const HoursCase cases[] = {
        {R"({"d":[1,1,7],"s":540,"e":1080,"tz":"Europe/Moscow"})", true, {1, 7}},
        {R"({"d":[],"s":540,"e":1080,"tz":"Europe/Moscow"})", false, {}},
        {R"({"d":[0],"s":540,"e":1080,"tz":"Europe/Moscow"})", false, {}},
        {R"({"d":[8],"s":540,"e":1080,"tz":"Europe/Moscow"})", false, {}},
        {R"({"d":[2],"s":1440,"e":1080,"tz":"Europe/Moscow"})", false, {}},
        {R"({"d":[2],"s":540,"e":-1,"tz":"Europe/Moscow"})", false, {}},
        {R"({"d":[2],"s":540,"e":1080,"tz":""})", false, {}},
        {R"({"d":[2.5],"s":540,"e":1080,"tz":"UTC"})", false, {}},
        {R"({"d":[2],"s":"540","e":1080,"tz":"UTC"})", false, {}},
        {R"({"d":[3],"s":1000,"e":500,"tz":"UTC"})", true, {3}},
    };
    for (const auto &c : cases) {
        const auto h = Hours::fromJson(parse(c.json));
        EXPECT_EQ(h.has_value(), c.accepted) << c.json;
        if (h) {
            EXPECT_EQ(h->days, c.days) << c.json;
        }
    }
    Hours written{{5, 2, 3}, 540, 1080, QStringLiteral("UTC")};
    const QJsonObject o = written.toJson();
    EXPECT_EQ(o.keys(), (QStringList{"d", "e", "s", "tz"}));
    EXPECT_EQ(o.value("d").toArray(), (QJsonArray{2, 3, 5}));
}

TEST(Records, ProfileAwayPresenceAndDefaults)
{
    const Profile p = Profile::fromJson(
        QStringLiteral("a1"),
        parse(R"({"name":"Анна","away":{"reason":"coffee","until":1700000000000},"lastSeen":"1700000000000",
                  "schedule":{"d":[2],"s":1,"e":2,"tz":"UTC"},"online":true})"));
    EXPECT_EQ(p.account, "a1");
    EXPECT_EQ(p.awayUntil, QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), QTimeZone::utc()));
    EXPECT_FALSE(p.lastSeen);
    EXPECT_EQ(p.online, true);
    EXPECT_TRUE(p.schedule);
    EXPECT_FALSE(Profile::fromJson("a", parse(R"({"away":{"reason":"sleep","until":1}})")).awayUntil);
    EXPECT_EQ(Profile::fromJson("a", {}), Profile{.account = "a"});
}

TEST(Records, MessagesAttachmentsAndLists)
{
    EXPECT_FALSE(ChatMessage::fromJson(parse(R"({"id":"1","at":"2025-03-01T09:30:00Z","text":"x"})")));
    const auto m = ChatMessage::fromJson(
        parse(R"({"id":"1","at":"2025-03-01T09:30:00.000Z","text":"x","reactions":5,"attach":{"kind":"photo"}})"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->reactions.isEmpty());
    EXPECT_FALSE(m->attach);
    EXPECT_FALSE(m->reply);
    EXPECT_FALSE(m->forwarded);
    const auto a = Attach::fromJson(parse(R"({"kind":"voice","key":"k","size":12.7,"width":-3.9})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size, 12);
    EXPECT_EQ(a->width, -3);
    EXPECT_EQ(a->toJson().keys().size(), 7);

    const QJsonDocument list = QJsonDocument::fromJson(
        R"([{"id":"1","at":"2025-03-01T09:30:00.000Z","text":"a"},"string",{"id":"2","at":"2025-03-01T09:31:00.5Z","text":"b"}])");
    const auto messages = chatMessageList(list.array());
    ASSERT_TRUE(messages);
    EXPECT_EQ(messages->size(), 2);
    EXPECT_FALSE(chatMessageList(QJsonValue(5)));
    EXPECT_EQ(chatMessageList(QJsonArray())->size(), 0);
    EXPECT_TRUE(blockedList(parse(R"({"blocked":[{"account":"a"},"x"]})")).isEmpty());
    EXPECT_EQ(blockedList(parse(R"({"blocked":[{"account":"a"},{"name":"no account"}]})")).size(), 1);
}

TEST(Records, TasksRoomsAndSupport)
{
    ScopedVirtualClock clock;
    const auto t = SharedTask::fromJson(parse(R"({"code":"C","title":"T","due":"31.12.2025"})"));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->due);
    EXPECT_EQ(t->state, "sent");
    EXPECT_FALSE(SharedTask::fromJson(parse(R"({"title":"T"})")));
    EXPECT_TRUE(SharedTask::fromJson(parse(R"({"title":"T"})"), QStringLiteral("ASKED")));
    const auto b = BoardTask::fromJson(parse(R"({"code":"C","title":"T","due":"2025-12-31"})"));
    ASSERT_TRUE(b && b->due);
    EXPECT_EQ(*b->due, QDateTime(QDate(2025, 12, 31), QTime(0, 0), Clock::instance().timeZone()));

    EXPECT_FALSE(ChatRoom::fromListEntry(parse(R"({"title":"x"})")));
    const auto room = ChatRoom::fromListEntry(parse(R"({"room":"r","members":["a",1],"last":{"text":"hi"}})"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->kind, "team");
    EXPECT_FALSE(room->members);
    EXPECT_EQ(room->lastText, "hi");

    const auto thread = SupportThread::fromJson(parse(R"({"account":"u"})"));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->name, QStringLiteral("Без имени"));
    EXPECT_EQ(thread->at, Clock::instance().now());
    EXPECT_FALSE(SupportThread::fromJson(parse(R"({"name":"x"})")));
    const auto msg = SupportMessage::fromJson(parse(R"({"at":"2023-11-14T22:13:20.500Z","text":"x","who":"user"})"));
    ASSERT_TRUE(msg);
    EXPECT_FALSE(msg->fromOwner);
    EXPECT_EQ(msg->identity(), "1700000000.5-false");
    const SupportMessage whole{QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()), true, "x"};
    EXPECT_EQ(whole.identity(), "1700000000.0-true");
}

TEST(Records, TimesAndDays)
{
    EXPECT_EQ(formatTime(QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 7), QTimeZone::utc())), "2025-03-01T09:30:00.007Z");
    EXPECT_EQ(parseTime("2025-03-01T12:30:00.250+03:00"), QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), QTimeZone::utc()));
    for (const char *bad : {"", "2025-03-01T09:30:00Z", "2025-13-01T09:30:00.000Z", "garbage", "2025-03-01 09:30:00.000Z"})
        EXPECT_FALSE(parseTime(QString::fromLatin1(bad))) << bad;
    for (const char *bad : {"", "2025-02-30", "31.12.2025", "2025-1-1", " 2025-01-01"})
        EXPECT_FALSE(parseDay(QString::fromLatin1(bad))) << bad;
}

// Random bytes and random JSON shapes through every reader: no crash, and a
// record that is read always holds its required fields.
TEST(Records, FuzzReadersStayCalm)
{
    QRandomGenerator rng(20261216);
    const char *keys[] = {"id", "at", "text", "account", "name", "kind", "key", "title", "code", "d", "s", "e", "tz",
                          "room", "last", "away", "until", "reason", "messages", "blocked", "user", "due", "size"};
    std::function<QJsonValue(int)> value = [&](int depth) -> QJsonValue {
        switch (rng.bounded(depth > 2 ? 6 : 8)) {
        case 0: return QJsonValue::Null;
        case 1: return rng.bounded(2) == 1;
        case 2: return double(rng.bounded(-2000, 2000)) / (rng.bounded(2) ? 1 : 7);
        case 3: return QStringLiteral("2025-03-01T09:30:00.%1Z").arg(rng.bounded(1000));
        case 4: return QString::fromLatin1(QByteArray::number(rng.generate64(), 36));
        case 5: return QStringLiteral("2025-%1-%2").arg(rng.bounded(15)).arg(rng.bounded(35));
        case 6: {
            QJsonArray a;
            for (int i = 0, n = int(rng.bounded(4)); i < n; ++i)
                a.append(value(depth + 1));
            return a;
        }
        default: {
            QJsonObject o;
            for (int i = 0, n = int(rng.bounded(6)); i < n; ++i)
                o.insert(QLatin1String(keys[rng.bounded(int(std::size(keys)))]), value(depth + 1));
            return o;
        }
        }
    };
    for (int round = 0; round < 3000; ++round) {
        const QJsonValue v = value(0);
        const QJsonObject o = v.toObject();
        if (auto m = ChatMessage::fromJson(v)) {
            ASSERT_FALSE(m->id.isNull() || !m->at.isValid());
        }
        if (auto h = Hours::fromJson(o)) {
            ASSERT_TRUE(!h->days.isEmpty() && h->days.first() >= 1 && h->days.last() <= 7 && !h->timeZone.isEmpty());
        }
        Profile::fromJson(QStringLiteral("a"), o);
        Team::fromJson(v);
        Attach::fromJson(v);
        ChatRoom::fromListEntry(o);
        SharedTask::fromJson(o);
        BoardTask::fromJson(o);
        SupportThread::fromJson(o);
        SupportMessage::fromJson(o);
        NickUser::fromReply(o, QStringLiteral("n"));
        chatMessageList(v);
        supportMessageList(o);
        blockedList(o);
        // Bytes that are mostly not JSON at all.
        QByteArray bytes(int(rng.bounded(64)), '\0');
        rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        ChatMessage::fromJson(QJsonDocument::fromJson(bytes).object());
    }
}
