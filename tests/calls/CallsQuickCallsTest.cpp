// The quick-call rooms: the chat list's snapshot first, then the back end's
// "chatRooms" over real TLS on loopback.
#include "cloud/CloudTestSupport.h"

#include "CallEngineFixture.h"

#include "calls/views/CallsViewModel.h"
#include "kit/KeyedListModel.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "messenger/ContactTitles.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace dunmar::calls {
namespace {

cloud::ChatRoom quickRoom(const QString &id, const QString &kind, std::optional<QDateTime> lastAt,
                          std::optional<QString> account = std::nullopt)
{
    cloud::ChatRoom r;
    r.id = id;
    r.title = id.toUpper();
    r.kind = kind;
    r.lastAt = lastAt;
    r.account = account;
    return r;
}

QStringList quickIDs(const QList<cloud::ChatRoom> &rooms)
{
    QStringList out;
    for (const auto &r : rooms)
        out << r.id;
    return out;
}

QStringList quickRows(const KeyedListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.count(); ++i)
        out << model.get(i).value("id").toString();
    return out;
}

TEST(CallsRecentDirectRooms, SixDirectRoomsLatestFirstUndatedLast)
{
    const QDateTime base(QDate(2027, 3, 18), QTime(12, 0), QTimeZone::utc());
    const QList<cloud::ChatRoom> rooms{
        quickRoom("d1", "direct", base.addSecs(-50)), quickRoom("g1", "group", base),
        quickRoom("d2", "direct", std::nullopt),      quickRoom("d3", "direct", base.addSecs(-10)),
        quickRoom("t1", "team", base.addSecs(10)),    quickRoom("d4", "direct", base.addSecs(-40)),
        quickRoom("d5", "direct", std::nullopt),      quickRoom("g2", "group", base.addSecs(5)),
        quickRoom("d6", "direct", base.addSecs(-20)), quickRoom("d7", "direct", std::nullopt),
        quickRoom("d8", "direct", base.addSecs(-30)),
    };
    const QStringList got = quickIDs(CallsViewModel::recentDirectRooms(rooms));
    ASSERT_EQ(got.size(), 6);
    EXPECT_EQ(got.mid(0, 5), (QStringList{"d3", "d6", "d8", "d4", "d1"}));
    EXPECT_TRUE(QStringList({"d2", "d5", "d7"}).contains(got[5])) << got[5].toStdString();
    // Fewer than six: all of them, no groups.
    EXPECT_EQ(quickIDs(CallsViewModel::recentDirectRooms(rooms.mid(0, 4))), (QStringList{"d3", "d1", "d2"}));
    EXPECT_TRUE(CallsViewModel::recentDirectRooms({}).isEmpty());
}

class CallsQuickCalls : public dunmar::test::CloudFixture
{
protected:
    // A direct room of the user with `other`; dated by a message `ageSecs` old, or undated.
    void directRoom(const QString &me, const QString &other, std::optional<int> ageSecs)
    {
        const QString id = QStringLiteral("dm:%1:%2").arg(me, other);
        backend.rooms.insert(id, QJsonObject{{"title", other}, {"kind", "direct"}, {"members", QJsonArray{me, other}}});
        if (ageSecs)
            backend.roomMessages[id].append(QJsonObject{
                {"id", id + "-m"},
                {"at", cloud::formatTime(Clock::instance().now().addSecs(-*ageSecs))},
                {"sender", other},
                {"text", "e2c1:x"}});
    }
    void groupRoom(const QString &me, const QString &id)
    {
        backend.rooms.insert(id, QJsonObject{{"title", id}, {"kind", "group"}, {"members", QJsonArray{me, "x"}}});
        backend.roomMessages[id].append(QJsonObject{
            {"id", id + "-m"}, {"at", cloud::formatTime(Clock::instance().now())}, {"sender", "x"}, {"text", "y"}});
    }
    // Waits for the model's answer from the back end, moving virtual time on.
    bool waitLoaded(QSignalSpy &spy)
    {
        return dunmar::test::waitFor(
            [&] {
                clock->advance(100);
                return !spy.isEmpty();
            },
            30'000);
    }

    ChatRoomsSnapshot snapshot;
};

TEST_F(CallsQuickCalls, SnapshotFirstThenTheBackEndsRooms)
{
    const QString me = registered();
    for (int i = 1; i <= 8; ++i)
        directRoom(me, QStringLiteral("p%1").arg(i), i <= 5 ? std::optional<int>(i * 60) : std::nullopt);
    for (const char *g : {"g1", "g2", "g3"})
        groupRoom(me, g);
    snapshot.set(cloud::ChatRoomList{{quickRoom("dm:old", "direct", std::nullopt, QStringLiteral("old"))}, {}, me});

    CallsViewModel model;
    model.setSnapshot(&snapshot);
    model.setCloud(cloud.get());
    QSignalSpy loaded(&model, &CallsViewModel::peopleLoaded);
    model.loadPeople();
    EXPECT_EQ(quickRows(*model.people()), (QStringList{"dm:old"})) << "the snapshot at once";
    EXPECT_EQ(model.people()->get(0).value("account").toString(), "old");
    EXPECT_TRUE(model.people()->get(0).value("hasAccount").toBool());
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_TRUE(loaded[0][0].toBool());
    const QStringList rows = quickRows(*model.people());
    ASSERT_EQ(rows.size(), 6);
    QStringList dated;
    for (int i = 1; i <= 5; ++i)
        dated << QStringLiteral("dm:%1:p%2").arg(me).arg(i);
    EXPECT_EQ(rows.mid(0, 5), dated) << "the newest message first";
    EXPECT_TRUE(QStringList({"dm:" + me + ":p6", "dm:" + me + ":p7", "dm:" + me + ":p8"}).contains(rows[5]));
    EXPECT_EQ(model.people()->get(0).value("account").toString(), "p1");
    EXPECT_EQ(backend.count("chatRooms"), 1);

    // A video call of two from a quick-call row, titled after the room.
    test::Engine engine;
    model.setEngine(engine.m.get());
    QSignalSpy requested(&model, &CallsViewModel::callRequested);
    model.startDirectCall(dated[1], true);
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0], (QVariantList{dated[1], "p2", true, 2}));
    ASSERT_FALSE(engine.requests.empty());
    EXPECT_EQ(engine.requests.back().first, "callStart");
    EXPECT_EQ(engine.requests.back().second.value("room").toString(), dated[1]);
    EXPECT_TRUE(engine.requests.back().second.value("video").toBool());
    model.startDirectCall("dm:not-listed", false);
    EXPECT_EQ(requested.size(), 1) << "not a quick-call room";
}

// A quick-call card of a contact the list names without a name is called as
// the chat list calls them: their own nickname, else "Собеседник", not the
// title the room was made with.
TEST_F(CallsQuickCalls, ANamelessContactsCardIsTheirNicknameElseSobesednik)
{
    snapshot.set(cloud::ChatRoomList{{quickRoom("dm:dana", "direct", std::nullopt, QStringLiteral("dana")),
                                      quickRoom("dm:oleg", "direct", std::nullopt, QStringLiteral("oleg"))},
                                     {{"dana", ""}, {"oleg", "Олег"}},
                                     "me"});
    CallsViewModel model;
    model.setSnapshot(&snapshot);
    model.loadPeople();
    auto titleOf = [&](const QString &id) {
        for (int i = 0; i < model.people()->count(); ++i)
            if (model.people()->get(i).value("id").toString() == id)
                return model.people()->get(i).value("title").toString();
        return QString();
    };
    EXPECT_EQ(titleOf("dm:dana"), QStringLiteral("Собеседник"));
    EXPECT_EQ(titleOf("dm:oleg"), QStringLiteral("DM:OLEG")) << "a named contact keeps the room's title";
    setContactNicks([](const QString &account) { return account == "dana" ? QStringLiteral("dana_k") : QString(); });
    model.loadPeople();
    EXPECT_EQ(titleOf("dm:dana"), QStringLiteral("@dana_k"));
    setContactNicks({});
}

TEST_F(CallsQuickCalls, ARefusalKeepsTheSnapshotsRooms)
{
    const QString me = registered();
    directRoom(me, "p1", 60);
    snapshot.set(cloud::ChatRoomList{{quickRoom("dm:a", "direct", std::nullopt), quickRoom("g", "group", std::nullopt)},
                                     {},
                                     me});
    CallsViewModel model;
    model.setSnapshot(&snapshot);
    model.setCloud(cloud.get());
    QSignalSpy loaded(&model, &CallsViewModel::peopleLoaded);
    backend.failNext(503, 10); // every attempt
    model.loadPeople();
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_FALSE(loaded[0][0].toBool());
    EXPECT_EQ(quickRows(*model.people()), (QStringList{"dm:a"}));
    EXPECT_FALSE(model.people()->get(0).value("hasAccount").toBool());
}

TEST_F(CallsQuickCalls, NoSnapshotAndARefusalLeaveNoRooms)
{
    registered();
    CallsViewModel model;
    model.setSnapshot(&snapshot);
    model.setCloud(cloud.get());
    QSignalSpy loaded(&model, &CallsViewModel::peopleLoaded);
    backend.failNext(500, 10); // every attempt
    model.loadPeople();
    ASSERT_TRUE(waitLoaded(loaded));
    EXPECT_FALSE(loaded[0][0].toBool());
    EXPECT_EQ(model.people()->count(), 0);
}

TEST_F(CallsQuickCalls, EmbeddedLoadsNothing)
{
    const QString me = registered();
    directRoom(me, "p1", 60);
    snapshot.set(cloud::ChatRoomList{{quickRoom("dm:a", "direct", std::nullopt)}, {}, me});
    CallsViewModel model;
    model.setSnapshot(&snapshot);
    model.setCloud(cloud.get());
    model.setEmbedded(true);
    const int before = backend.count("chatRooms");
    model.loadPeople();
    EXPECT_EQ(model.people()->count(), 0);
    EXPECT_EQ(backend.count("chatRooms"), before);
}

TEST_F(CallsQuickCalls, TheFourthExplanationRowOnceVoipIsKnownOff)
{
    CallsViewModel model;
    model.setCloud(cloud.get());
    EXPECT_EQ(model.explanationRows().size(), 3) << "the flags are not known yet";
    QSignalSpy changed(&model, &CallsViewModel::explanationChanged);
    registered(); // the account state brings the flags, "voip" off
    ASSERT_TRUE(cloud->featureOff("voip"));
    EXPECT_GE(changed.size(), 1);
    const QVariantList rows = model.explanationRows();
    ASSERT_EQ(rows.size(), 4);
    QStringList titles;
    for (const QVariant &r : rows)
        titles << r.toMap().value("symbol").toString() + " " + r.toMap().value("title").toString();
    EXPECT_EQ(titles, (QStringList{"lock.fill Сквозное шифрование", "person.3.fill До 4 человек",
                                   "waveform Разбор после звонка", "bell.slash Звонок дойдёт, если Дунмар открыт"}));
    EXPECT_EQ(rows[3].toMap().value("text").toString(),
              "Пока Дунмар закрыт, звонок не дойдёт — собеседник увидит «Нет ответа»");
    EXPECT_EQ(rows[0].toMap().value("text").toString(), "Разговор шифруется на устройствах — сервер его не слышит");
    EXPECT_EQ(model.ownAccount(), cloud->account());
}

} // namespace
} // namespace dunmar::calls
