// The lenient readers of the back end's records, and seeded mutations of valid records through each.
#include "cloud/CloudRecords.h"

#include "platform/Clock.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

#include "support/RandomInput.h"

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

// Valid records of every reader, mutated (keys dropped, swapped or added,
// values retyped, lengthened, cut or made hostile). A good share still
// decodes, and what decodes keeps the rules: required fields come from the
// input, a mistyped optional field takes its default, records round-trip.
namespace {

using test::Mutator;
using test::ReachCount;

constexpr int rounds = 600;

const char *const messageJson = R"({"id":"m1","at":"2025-03-01T09:30:00.250Z","sender":"a1","text":"Привет","ref":"r1",
    "attach":{"kind":"photo","key":"k1","name":"a.jpg","duration":1.5,"size":1200,"width":640,"height":480},
    "reactions":{"a2":"👍","a3":"🔥"}})";
const char *const hoursJson = R"({"d":[2,3,4,5,6],"s":540,"e":1080,"tz":"Europe/Moscow"})";

QJsonValue at(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key));
}

// The text under a key, or the fallback when it is missing or not a text.
QString textOr(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = at(o, key);
    return v.isString() ? v.toString() : fallback;
}

// Up to `changes` mutations of the valid record for each input.
template<typename Read, typename Check>
ReachCount mutateThrough(quint32 seed, const QJsonValue &valid, Read read, Check check, int changes = 3)
{
    Mutator mutator(seed);
    ReachCount reach;
    EXPECT_TRUE(read(valid)) << "the valid record itself must decode";
    for (int i = 0; i < rounds; ++i) {
        const QJsonValue v = mutator.mutate(valid, changes);
        const auto record = read(v);
        reach.count(bool(record));
        if (record)
            check(v.toObject(), *record);
    }
    return reach;
}

} // namespace

TEST(RecordsFuzz, MessagesAndAttachments)
{
    const QJsonObject valid = parse(messageJson);
    const auto messages = mutateThrough(11, valid, ChatMessage::fromJson, [](const QJsonObject &o, const ChatMessage &m) {
        ASSERT_TRUE(at(o, "id").isString() && at(o, "text").isString());
        EXPECT_EQ(m.id, at(o, "id").toString());
        EXPECT_EQ(m.text, at(o, "text").toString());
        EXPECT_EQ(m.sender, textOr(o, "sender"));
        EXPECT_EQ(m.at, parseTime(at(o, "at").toString()));
        EXPECT_EQ(parseTime(formatTime(m.at)), m.at);
        EXPECT_EQ(m.attach, Attach::fromJson(at(o, "attach")));
        for (auto it = m.reactions.begin(); it != m.reactions.end(); ++it)
            EXPECT_EQ(at(at(o, "reactions").toObject(), it.key().toUtf8().constData()).toString(), it.value());
    });
    EXPECT_TRUE(messages.atLeast(30)) << messages.reached << " of " << messages.tried;

    const auto attachments = mutateThrough(12, valid.value("attach"), Attach::fromJson, [](const QJsonObject &o, const Attach &a) {
        EXPECT_EQ(a.kind, at(o, "kind").toString());
        EXPECT_EQ(a.key, at(o, "key").toString());
        EXPECT_EQ(a.name, textOr(o, "name"));
        EXPECT_FALSE(a.secret);
        EXPECT_EQ(Attach::fromJson(a.toJson()), a);
        // Counts are whole numbers: a fraction is cut toward zero.
        if (at(o, "size").isDouble() && std::abs(at(o, "size").toDouble()) < 1e15) {
            EXPECT_EQ(a.size, qint64(std::trunc(at(o, "size").toDouble())));
        }
    });
    EXPECT_TRUE(attachments.atLeast(40)) << attachments.reached << " of " << attachments.tried;

    // Lists: every readable message is kept in order, the rest skipped.
    Mutator mutator(13);
    ReachCount lists;
    const QJsonArray validList{valid, parse(R"({"id":"m2","at":"2025-03-01T09:31:00.000Z","text":"Ещё"})"), valid};
    for (int i = 0; i < rounds; ++i) {
        const QJsonValue v = mutator.mutate(validList, 3);
        const auto list = chatMessageList(v);
        ASSERT_EQ(list.has_value(), v.isArray());
        if (!list)
            continue;
        QList<ChatMessage> expected;
        for (const QJsonValue &e : v.toArray())
            if (auto m = ChatMessage::fromJson(e))
                expected.append(*m);
        EXPECT_EQ(*list, expected);
        lists.count(!list->isEmpty());
    }
    EXPECT_TRUE(lists.atLeast(75)) << lists.reached << " of " << lists.tried;
}

TEST(RecordsFuzz, HoursAndProfiles)
{
    const auto hours = mutateThrough(21, parse(hoursJson), [](const QJsonValue &v) { return Hours::fromJson(v.toObject()); },
                                     [](const QJsonObject &o, const Hours &h) {
        ASSERT_FALSE(h.days.isEmpty());
        for (int i = 0; i < h.days.size(); ++i) {
            EXPECT_GE(h.days[i], 1);
            EXPECT_LE(h.days[i], 7);
            if (i > 0) {
                EXPECT_LT(h.days[i - 1], h.days[i]) << "ascending, no duplicates";
            }
        }
        EXPECT_GE(h.start, 0);
        EXPECT_LE(h.start, 1439);
        EXPECT_GE(h.end, 0);
        EXPECT_LE(h.end, 1439);
        EXPECT_EQ(h.timeZone, at(o, "tz").toString());
        EXPECT_FALSE(h.timeZone.isEmpty());
        EXPECT_EQ(Hours::fromJson(h.toJson()), h);
    }, 1); // every field is required: one change at a time
    EXPECT_TRUE(hours.atLeast(20)) << hours.reached << " of " << hours.tried;

    // A profile always reads; every field falls back on its own.
    const QJsonObject profile = parse(R"({"name":"Анна","status":"В пути","emoji":"🚲","about":"О себе","color":"#5C86D8",
        "online":true,"lastSeen":1700000000000,"hidePresence":false,"away":{"reason":"coffee","until":1700000600000},
        "sticker":"cat","nick":"anna","schedule":)" + QByteArray(hoursJson) + "}");
    Mutator mutator(22);
    ReachCount schedules;
    for (int i = 0; i < rounds; ++i) {
        const QJsonObject o = mutator.mutate(profile, 3).toObject();
        const Profile p = Profile::fromJson(QStringLiteral("a1"), o);
        EXPECT_EQ(p.account, "a1");
        EXPECT_EQ(p.name, textOr(o, "name"));
        EXPECT_EQ(p.nick, textOr(o, "nick"));
        EXPECT_EQ(p.online.has_value(), at(o, "online").isBool());
        if (p.lastSeen) {
            EXPECT_EQ(double(p.lastSeen->toMSecsSinceEpoch()), std::round(at(o, "lastSeen").toDouble()));
        }
        EXPECT_EQ(p.schedule, Hours::fromJson(at(o, "schedule").toObject()));
        schedules.count(p.schedule.has_value());
    }
    EXPECT_TRUE(schedules.atLeast(50)) << schedules.reached << " of " << schedules.tried;
}

TEST(RecordsFuzz, TeamsMembersRoomsAndPeople)
{
    const auto teams = mutateThrough(31, parse(R"({"name":"Команда","seats":5,"owner":true,"code":"ABCD2345EFGH","members":4})"),
                                     Team::fromJson, [](const QJsonObject &o, const Team &t) {
        EXPECT_EQ(t.name, at(o, "name").toString());
        EXPECT_EQ(t.owner, at(o, "owner").isBool() && at(o, "owner").toBool());
        EXPECT_EQ(t.code.has_value(), at(o, "code").isString());
        if (t.members) {
            EXPECT_EQ(double(*t.members), at(o, "members").toDouble());
        }
        // Seats: a whole number as given, 0 for anything else.
        const QJsonValue seats = at(o, "seats");
        const bool whole = seats.isDouble() && seats.toDouble() == std::trunc(seats.toDouble())
                           && seats.toDouble() >= -9.2e18 && seats.toDouble() <= 9.2e18;
        EXPECT_EQ(double(t.seats), whole ? seats.toDouble() : 0.0);
    });
    EXPECT_TRUE(teams.atLeast(50)) << teams.reached << " of " << teams.tried;

    const auto members = mutateThrough(32, parse(R"({"account":"a1","name":"Анна","owner":false,"me":true})"),
                                       [](const QJsonValue &v) { return Member::fromJson(v.toObject()); },
                                       [](const QJsonObject &o, const Member &m) {
        EXPECT_EQ(m.id, at(o, "account").toString());
        EXPECT_EQ(m.name, textOr(o, "name"));
        EXPECT_EQ(m.me, at(o, "me").isBool() && at(o, "me").toBool());
    });
    EXPECT_TRUE(members.atLeast(50)) << members.reached << " of " << members.tried;

    const QJsonObject room = parse(R"({"room":"r1","title":"Планёрка","kind":"group","members":["a1","a2"],"owner":"a1",
        "account":"a2","group":"g1","last":{"text":"Привет","at":"2025-03-01T09:30:00.000Z","sender":"a1","ref":"x"}})");
    const auto rooms = mutateThrough(33, room, [](const QJsonValue &v) { return ChatRoom::fromListEntry(v.toObject()); },
                                     [](const QJsonObject &o, const ChatRoom &r) {
        EXPECT_EQ(r.id, at(o, "room").toString());
        EXPECT_EQ(r.title, textOr(o, "title"));
        EXPECT_EQ(r.kind, textOr(o, "kind", QStringLiteral("team")));
        if (r.members) {
            const QJsonArray given = at(o, "members").toArray();
            ASSERT_EQ(r.members->size(), given.size());
            for (int i = 0; i < given.size(); ++i)
                EXPECT_EQ(r.members->at(i), given[i].toString());
        }
        if (r.lastAt) {
            EXPECT_EQ(r.lastAt, parseTime(at(at(o, "last").toObject(), "at").toString()));
        }
    });
    EXPECT_TRUE(rooms.atLeast(60)) << rooms.reached << " of " << rooms.tried;

    const QJsonObject reply = parse(R"({"user":{"account":"a9","nick":"blue_fox","name":"Лиса","emoji":"🦊","sticker":"s",
        "color":"#FFAA00"},"contact":true})");
    const auto nicks = mutateThrough(34, reply, [](const QJsonValue &v) { return NickUser::fromReply(v.toObject(), QStringLiteral("asked")); },
                                     [](const QJsonObject &o, const NickUser &n) {
        const QJsonObject user = at(o, "user").toObject();
        EXPECT_EQ(n.account, at(user, "account").toString());
        EXPECT_EQ(n.nick, textOr(user, "nick", QStringLiteral("asked")));
        EXPECT_EQ(n.contact, at(o, "contact").isBool() && at(o, "contact").toBool());
    });
    EXPECT_TRUE(nicks.atLeast(40)) << nicks.reached << " of " << nicks.tried;

    Mutator mutator(35);
    ReachCount blocked;
    const QJsonObject blockedReply = parse(R"({"blocked":[{"account":"a1","name":"Анна"},{"account":"a2"}]})");
    for (int i = 0; i < rounds; ++i) {
        const QJsonObject o = mutator.mutate(blockedReply, 2).toObject();
        const QList<BlockedPerson> list = blockedList(o);
        EXPECT_LE(list.size(), at(o, "blocked").toArray().size());
        for (const BlockedPerson &b : list)
            EXPECT_FALSE(b.account.isNull());
        blocked.count(!list.isEmpty());
    }
    EXPECT_TRUE(blocked.atLeast(35)) << blocked.reached << " of " << blocked.tried;
}

TEST(RecordsFuzz, TasksAndSupport)
{
    ScopedVirtualClock clock;
    const QJsonObject task = parse(R"({"code":"ABCD2345EFGH","title":"Отчёт","person":"Анна","from":"Борис","note":"к пятнице",
        "due":"2025-12-31","state":"accepted","remind":true})");
    const auto shared = mutateThrough(41, task, [](const QJsonValue &v) { return SharedTask::fromJson(v.toObject()); },
                                      [](const QJsonObject &o, const SharedTask &t) {
        EXPECT_EQ(t.code, at(o, "code").toString());
        EXPECT_EQ(t.title, at(o, "title").toString());
        EXPECT_EQ(t.note, textOr(o, "note"));
        EXPECT_EQ(t.state, textOr(o, "state", QStringLiteral("sent")));
        if (t.due) {
            EXPECT_EQ(formatDay(*t.due), at(o, "due").toString()) << "a due day reads back as the same day";
        }
    });
    EXPECT_TRUE(shared.atLeast(50)) << shared.reached << " of " << shared.tried;

    // The single fetch names the code it asked for; the record's own is not needed.
    const auto fetched = mutateThrough(46, task, [](const QJsonValue &v) { return SharedTask::fromJson(v.toObject(), QStringLiteral("ASKED")); },
                                       [](const QJsonObject &o, const SharedTask &t) {
        EXPECT_EQ(t.code, "ASKED");
        EXPECT_EQ(t.title, at(o, "title").toString());
        EXPECT_EQ(t.remind, at(o, "remind").isBool() && at(o, "remind").toBool());
    });
    EXPECT_TRUE(fetched.atLeast(60)) << fetched.reached << " of " << fetched.tried;

    const auto board = mutateThrough(42, task, [](const QJsonValue &v) { return BoardTask::fromJson(v.toObject()); },
                                     [](const QJsonObject &o, const BoardTask &t) {
        EXPECT_EQ(t.id, at(o, "code").toString());
        EXPECT_EQ(t.title, at(o, "title").toString());
        EXPECT_EQ(t.from, textOr(o, "from"));
        if (t.due) {
            EXPECT_EQ(formatDay(*t.due), at(o, "due").toString());
        }
    });
    EXPECT_TRUE(board.atLeast(50)) << board.reached << " of " << board.tried;

    const QJsonObject thread = parse(R"({"account":"a1","name":"Анна","device":"Ноутбук","last":"Не открывается",
        "at":"2025-03-01T09:30:00.000Z","waiting":true,"count":3})");
    const auto threads = mutateThrough(43, thread, [](const QJsonValue &v) { return SupportThread::fromJson(v.toObject()); },
                                       [](const QJsonObject &o, const SupportThread &t) {
        EXPECT_EQ(t.account, at(o, "account").toString());
        EXPECT_EQ(t.name, textOr(o, "name", QStringLiteral("Без имени")));
        EXPECT_EQ(t.at, parseTime(at(o, "at").toString()).value_or(Clock::instance().now()));
        EXPECT_EQ(t.waiting, at(o, "waiting").isBool() && at(o, "waiting").toBool());
    });
    EXPECT_TRUE(threads.atLeast(50)) << threads.reached << " of " << threads.tried;

    const QJsonObject message = parse(R"({"at":"2025-03-01T09:30:00.500Z","text":"Здравствуйте","who":"owner"})");
    const auto support = mutateThrough(44, message, [](const QJsonValue &v) { return SupportMessage::fromJson(v.toObject()); },
                                       [](const QJsonObject &o, const SupportMessage &m) {
        EXPECT_EQ(m.text, at(o, "text").toString());
        EXPECT_EQ(m.at, parseTime(at(o, "at").toString()));
        EXPECT_EQ(m.fromOwner, textOr(o, "who") == "owner");
        EXPECT_TRUE(m.identity().endsWith(m.fromOwner ? "-true" : "-false"));
    });
    EXPECT_TRUE(support.atLeast(25)) << support.reached << " of " << support.tried;

    Mutator mutator(45);
    ReachCount lists;
    const QJsonObject reply{{"messages", QJsonArray{message, message}}};
    for (int i = 0; i < rounds; ++i) {
        const QJsonObject o = mutator.mutate(reply, 2).toObject();
        const QList<SupportMessage> list = supportMessageList(o);
        EXPECT_LE(list.size(), at(o, "messages").toArray().size());
        lists.count(!list.isEmpty());
    }
    EXPECT_TRUE(lists.atLeast(35)) << lists.reached << " of " << lists.tried;
}

// Damaged bytes of a valid message: what still parses as JSON goes through the reader.
TEST(RecordsFuzz, DamagedBytesOfAMessage)
{
    const QByteArray valid = QJsonDocument(parse(messageJson)).toJson(QJsonDocument::Compact);
    Mutator mutator(51);
    ReachCount reach;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray bytes = mutator.mutateBytes(valid);
        const auto m = ChatMessage::fromJson(QJsonDocument::fromJson(bytes).object());
        reach.count(bool(m));
        if (m) {
            EXPECT_FALSE(m->id.isNull());
            EXPECT_TRUE(m->at.isValid());
        }
    }
    EXPECT_TRUE(reach.atLeast(10)) << reach.reached << " of " << reach.tried;
}
