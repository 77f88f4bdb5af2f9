// The calls listener's wire format: messages, signal payloads, tickets, ICE
// servers, the two back-end operations and the device id.
#include "calls/CallDevice.h"
#include "calls/CallIceServers.h"
#include "calls/CallMessage.h"
#include "calls/CallRequests.h"
#include "calls/CallSignalPayload.h"
#include "calls/CallTicket.h"

#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using Type = CallMessage::Type;
using P = CallSignalPayload;

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

std::string dump(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

TEST(CallMessage, SentMessagesCarryTheirKeys)
{
    EXPECT_EQ(CallMessage::announce("t1", true, false).toJson(), json(R"({"type":"call","ticket":"t1","ring":true,"video":false})"));
    EXPECT_EQ(CallMessage::announce("t1", false).toJson(), json(R"({"type":"call","ticket":"t1","ring":false})"));
    EXPECT_EQ(CallMessage::signal("c1", "acc-b", json(R"({"type":"join","device":"d1"})")).toJson(),
              json(R"({"type":"signal","call":"c1","to":"acc-b","data":{"type":"join","device":"d1"}})"));
    EXPECT_EQ(CallMessage::hangup("c1").toJson(), json(R"({"type":"hangup","call":"c1"})"));
    // Signed out, the user's own account is the empty one.
    EXPECT_EQ(CallMessage::signal("c1", "", json(R"({"type":"answered","device":"d1"})")).toJson(),
              json(R"({"type":"signal","call":"c1","to":"","data":{"type":"answered","device":"d1"}})"));
}

TEST(CallMessage, ARingReadsWithItsDefaultsWhateverTheCurrentCall)
{
    const auto bare = CallMessage::fromJson(json(R"({"type":"ring","call":"c9"})"), QStringLiteral("c1"), "d1");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->type, Type::Ring);
    EXPECT_EQ(bare->call, "c9");
    EXPECT_EQ(bare->from, "");
    EXPECT_EQ(bare->ticket, "");
    EXPECT_EQ(bare->video, false);
    const auto odd = CallMessage::fromJson(json(R"({"type":"ring","call":"c9","from":7,"ticket":[],"video":"yes"})"),
                                           std::nullopt, "d1");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->from, "");
    EXPECT_EQ(odd->ticket, "");
    EXPECT_EQ(odd->video, false);
    const auto full = CallMessage::fromJson(json(R"({"type":"ring","call":"c9","from":"a","ticket":"t","video":true})"),
                                            std::nullopt, "d1");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->from, "a");
    EXPECT_EQ(full->ticket, "t");
    EXPECT_EQ(full->video, true);
}

TEST(CallMessage, ReceivedMessagesRoundTrip)
{
    CallMessage ring;
    ring.type = Type::Ring;
    ring.call = "c1";
    ring.from = "a";
    ring.ticket = "t";
    ring.video = true;
    CallMessage signal = CallMessage::signal("c1", {}, json(R"({"type":"offer","device":"d2","sdp":"v=0","to":"d1"})"));
    signal.from = "b";
    CallMessage hangup = CallMessage::hangup("c1");
    hangup.from = "b";
    for (const CallMessage &m : {ring, signal, hangup}) {
        const auto back = CallMessage::fromJson(m.toJson(), QStringLiteral("c1"), "d1");
        ASSERT_TRUE(back) << dump(m.toJson());
        EXPECT_EQ(*back, m) << dump(m.toJson());
    }
}

TEST(CallMessage, FiltersDropWhatIsNotForThisDeviceAndCall)
{
    const struct {
        const char *frame;
        std::optional<QString> current;
        bool read;
    } cases[] = {
        {R"({"type":"signal","call":"c1","from":"b","data":{"type":"join"}})", "c1", true},
        {R"({"type":"signal","call":"c1","from":"b","data":{"type":"join","to":"d1"}})", "c1", true},
        {R"({"type":"signal","call":"c1","from":"b","data":{"type":"join","to":"d2"}})", "c1", false}, // another device
        {R"({"type":"signal","call":"c1","from":"b","data":{"type":"join","to":5}})", "c1", true},     // "to" not a text
        {R"({"type":"signal","call":"c2","from":"b","data":{"type":"join"}})", "c1", false},           // another call
        {R"({"type":"signal","call":"c1","from":"b","data":{"type":"join"}})", std::nullopt, false},   // no call
        {R"({"type":"signal","call":"c1","data":{"type":"join"}})", "c1", false},                      // no "from"
        {R"({"type":"signal","call":"c1","from":3,"data":{"type":"join"}})", "c1", false},
        {R"({"type":"signal","call":"c1","from":"b"})", "c1", false},                                  // no "data"
        {R"({"type":"signal","call":"c1","from":"b","data":"join"})", "c1", false},
        {R"({"type":"hangup","call":"c1","from":"b"})", "c1", true},
        {R"({"type":"hangup","call":"c1"})", "c1", false},
        {R"({"type":"hangup","call":"c2","from":"b"})", "c1", false},
        {R"({"type":"hangup","call":"c1","from":"b"})", std::nullopt, false},
        {R"({"type":"ring","call":"c2"})", "c1", true},
        {R"({"type":"ring"})", "c1", false},              // no call
        {R"({"type":"ring","call":5})", "c1", false},
        {R"({"call":"c1","from":"b"})", "c1", false},     // no type
        {R"({"type":7,"call":"c1","from":"b"})", "c1", false},
        {R"({"type":"call","call":"c1","from":"b"})", "c1", false}, // not a kind we act on
        {R"({"type":"typing","call":"c1","from":"b"})", "c1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallMessage::fromJson(json(c.frame), c.current, "d1").has_value(), c.read) << c.frame;
}

TEST(CallSignalPayload, EveryTypeCodesItsOwnKeysAndRoundTrips)
{
    const struct {
        P payload;
        const char *expected;
    } cases[] = {
        {P::of(P::join), R"({"type":"join","device":"d1"})"},
        {P::of(P::join, QStringLiteral("d2")), R"({"type":"join","device":"d1","to":"d2"})"},
        {P::description(P::offer, "v=0 o", "d2"), R"({"type":"offer","device":"d1","to":"d2","sdp":"v=0 o"})"},
        {P::description(P::answer, "v=0 a", "d2"), R"({"type":"answer","device":"d1","to":"d2","sdp":"v=0 a"})"},
        {P::iceCandidate("candidate:1", 1, QStringLiteral("0"), "d2"),
         R"({"type":"ice","device":"d1","to":"d2","candidate":"candidate:1","index":1,"mid":"0"})"},
        {P::iceCandidate("candidate:2", 0, std::nullopt, "d2"),
         R"({"type":"ice","device":"d1","to":"d2","candidate":"candidate:2","index":0})"},
        {P::of(P::restart, QStringLiteral("d2")), R"({"type":"restart","device":"d1","to":"d2"})"},
        {P::mediaFlags(true, false, true, "d2"),
         R"({"type":"media","device":"d1","to":"d2","video":true,"muted":false,"screen":true})"},
        {P::recordingFlag(true, "d2"), R"({"type":"recording","device":"d1","to":"d2","on":true})"},
        {P::of(P::decline), R"({"type":"decline","device":"d1"})"},
        {P::of(P::busy), R"({"type":"busy","device":"d1"})"},
        {P::of(P::leave), R"({"type":"leave","device":"d1"})"},
        {P::of(P::answered), R"({"type":"answered","device":"d1"})"},
        {P::of(P::dismiss), R"({"type":"dismiss","device":"d1"})"},
    };
    for (auto c : cases) {
        c.payload.device = "d1";
        EXPECT_EQ(c.payload.toJson(), json(c.expected)) << c.expected;
        const auto back = P::fromJson(c.payload.toJson());
        ASSERT_TRUE(back) << c.expected;
        EXPECT_EQ(*back, c.payload) << c.expected;
    }
}

TEST(CallSignalPayload, ReadsWithItsDefaults)
{
    const auto empty = P::fromJson({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type, "");
    EXPECT_EQ(empty->device, "");
    EXPECT_FALSE(empty->to);

    const auto media = P::fromJson(json(R"({"type":"media","device":4,"video":"true","muted":1})"));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->device, "");
    EXPECT_FALSE(media->video);
    EXPECT_FALSE(media->muted);
    EXPECT_FALSE(media->screen);

    const struct {
        const char *data;
        bool on;
    } flags[] = {{R"({"type":"recording"})", false},
                 {R"({"type":"recording","on":"true"})", false},
                 {R"({"type":"recording","on":false})", false},
                 {R"({"type":"recording","on":true})", true}};
    for (const auto &f : flags)
        EXPECT_EQ(P::fromJson(json(f.data))->on, f.on) << f.data;
}

TEST(CallSignalPayload, DescriptionsAndCandidatesNeedTheirTextAndA32BitIndex)
{
    const struct {
        const char *data;
        bool read;
        int index;
    } cases[] = {
        {R"({"type":"offer"})", false, 0},
        {R"({"type":"answer","sdp":5})", false, 0},
        {R"({"type":"ice","index":1})", false, 0},
        {R"({"type":"ice","candidate":"c","index":2147483647})", true, 2147483647},
        {R"({"type":"ice","candidate":"c","index":2147483648})", false, 0},
        {R"({"type":"ice","candidate":"c","index":-2147483648})", true, -2147483647 - 1},
        {R"({"type":"ice","candidate":"c","index":-2147483649})", false, 0},
        {R"({"type":"ice","candidate":"c","index":1e300})", false, 0},
        {R"({"type":"ice","candidate":"c"})", true, 0},
        {R"({"type":"ice","candidate":"c","index":"3"})", true, 0},
        {R"({"type":"ice","candidate":"c","index":2.5})", true, 0},
    };
    for (const auto &c : cases) {
        const auto p = P::fromJson(json(c.data));
        EXPECT_EQ(p.has_value(), c.read) << c.data;
        if (p && c.read)
            EXPECT_EQ(p->index, c.index) << c.data;
    }
    EXPECT_FALSE(P::fromJson(json(R"({"type":"ice","candidate":"c","mid":4})"))->mid);
}

TEST(CallTicket, ReadsTheFirstPartOfUnpaddedBase64Url)
{
    const auto members = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *m : list)
            out << QString::fromUtf8(m);
        return out;
    };
    const struct {
        const char *ticket;
        std::optional<CallTicket> expected;
    } cases[] = {
        {"eyJjIjoiazEifQ.c2lnbmF0dXJl", CallTicket{"k1", std::nullopt, {}, 0}},
        {"eyJjIjoiazEifQ==", CallTicket{"k1", std::nullopt, {}, 0}},         // padded anyway
        {"..eyJjIjoiazEifQ..x", CallTicket{"k1", std::nullopt, {}, 0}},      // empty parts left out
        {"eyJjIjoiaz4-PyJ9", CallTicket{"k>>?", std::nullopt, {}, 0}},       // "-" of base64url
        {"eyJjIjoiPz8_In0", CallTicket{"???", std::nullopt, {}, 0}},         // "_" of base64url
        {"eyJjIjoiYzciLCJyIjoiZG0tb25lIiwibSI6WyJhIiwiYiJdLCJlIjoxNzY2MzAwMDAwMDAwfQ.x",
         CallTicket{"c7", QStringLiteral("dm-one"), members({"a", "b"}), 1766300000000}},
        {"eyJjIjoiazEiLCJlIjo5MDA3MTk5MjU0NzQwOTkxfQ", CallTicket{"k1", std::nullopt, {}, 9007199254740991}}, // 2^53 - 1
        {"eyJjIjoiazEiLCJlIjowfQ", CallTicket{"k1", std::nullopt, {}, 0}}, // "e":0
        {"eyJjIjoiazEiLCJlIjo5MDA3MTk5MjU0NzQwOTkyfQ", std::nullopt}, // "e":2^53
        {"eyJjIjoiazEiLCJlIjoxZTMwMH0", std::nullopt},                 // "e":1e300
        {"eyJjIjoiazEiLCJlIjotMX0", std::nullopt},                     // "e":-1
        {"eyJjIjoiazEiLCJlIjoyLjV9", std::nullopt},                    // "e":2.5
        {"eyJjIjoiYzciLCJtIjpbImEiLDNdLCJlIjoic29vbiIsInIiOjV9", CallTicket{"c7", std::nullopt, {}, 0}}, // wrong types
        {"", std::nullopt},
        {"...", std::nullopt},
        {"@@@@.x", std::nullopt},          // not base64
        {"eyJjI", std::nullopt},           // a length padding cannot mend
        {"WzFd", std::nullopt},            // [1]
        {"eyJjIjo1fQ", std::nullopt},      // {"c":5}
        {"bm90IGpzb24", std::nullopt},     // not json
        {"eyJjIjoiazEifQ\xc3\xa9", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseCallTicket(QString::fromUtf8(c.ticket)), c.expected) << c.ticket;
}

class CapturedLog
{
public:
    CapturedLog() { platform::setLogSink([this](const QString &line) { lines << line; }); }
    ~CapturedLog() { platform::setLogSink({}); }
    QStringList lines;
};

TEST(IceServers, KeepsStunAndTurnUrlsAndSaysOnceWhatItSkipped)
{
    CapturedLog log;
    const auto servers = iceServers(QJsonDocument::fromJson(R"j([
        {"urls": "stun:stun.example.org:3478"},
        {"urls": ["turn:t.example.org?transport=udp", "turns:t.example.org:443", "http://evil.example/x"],
         "username": "u", "credential": "p"},
        {"urls": []},
        {"urls": ["javascript:alert(1)"]},
        {"username": "nobody"},
        {"urls": 5},
        {"urls": ["stun:a", 5]},
        {"urls": "STUN:upper.example.org", "username": 3}
    ])j").array());
    const QList<IceServer> expected{
        {{"stun:stun.example.org:3478"}, std::nullopt, std::nullopt},
        {{"turn:t.example.org?transport=udp", "turns:t.example.org:443"}, QStringLiteral("u"), QStringLiteral("p")},
        {{"STUN:upper.example.org"}, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(servers, expected);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("звонок: "))) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("(2)"))) << log.lines[0].toStdString();
    EXPECT_FALSE(log.lines[0].contains(QStringLiteral("evil")));
}

TEST(IceServers, NothingButAListOfObjectsGivesServers)
{
    CapturedLog log;
    EXPECT_TRUE(iceServers(QJsonValue()).isEmpty());
    EXPECT_TRUE(iceServers(QJsonValue(QJsonValue::Undefined)).isEmpty());
    EXPECT_TRUE(iceServers(QJsonObject{{"urls", "stun:a"}}).isEmpty());
    EXPECT_TRUE(iceServers(QJsonArray{QJsonObject{{"urls", "stun:a"}}, 5}).isEmpty());
    EXPECT_TRUE(iceServers(QJsonArray{}).isEmpty());
    EXPECT_EQ(iceServers(QJsonArray{QJsonObject{{"urls", "stun:a"}}}).size(), 1);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(CallRequests, BodiesAndTheStartReply)
{
    EXPECT_EQ(callStartBody("dm-one", true), json(R"({"room":"dm-one","video":true})"));
    EXPECT_EQ(callJoinBody("t1"), json(R"({"ticket":"t1"})"));

    const auto ok = readCallStartReply(
        json(R"({"call":"c1","ticket":"t1","members":["me","b"],"ice":[{"urls":"stun:s"}]})"), 200, "me");
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(ok.call, "c1");
    EXPECT_EQ(ok.ticket, "t1");
    EXPECT_EQ(ok.members, (QStringList{"me", "b"}));
    EXPECT_EQ(ok.ice, (QList<IceServer>{{{"stun:s"}, std::nullopt, std::nullopt}}));
    EXPECT_EQ(readCallStartReply(json(R"({"call":"c1","ticket":"t1"})"), 200, "me").members, QStringList{"me"});
    EXPECT_EQ(readCallStartReply(json(R"({"call":"c1","ticket":"t1","members":[1]})"), 200, "me").members, QStringList{"me"});

    const struct {
        std::optional<QJsonObject> reply;
        int status;
        const char *error;
    } failures[] = {
        {json(R"({"error":"Нет доступа"})"), 403, "Нет доступа"},
        {json(R"({"call":"c1","ticket":"t1","error":"Занято"})"), 500, "Занято"},
        {std::nullopt, 200, "Звонок не начался"},
        {json(R"({"ticket":"t1"})"), 200, "Звонок не начался"},
        {json(R"({"call":"c1","ticket":7})"), 200, "Звонок не начался"},
        {json(R"({"call":"c1","ticket":"t1","error":5})"), 502, "Звонок не начался"},
    };
    for (const auto &f : failures)
        EXPECT_EQ(readCallStartReply(f.reply, f.status, "me").error, QString::fromUtf8(f.error)) << f.error;
}

TEST(CallRequests, TheJoinReply)
{
    const auto ok = readCallJoinReply(json(R"({"ice":[{"urls":["turn:t"],"username":"u"}],"members":["a","b"],"room":"r"})"), 200);
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(ok.ice, (QList<IceServer>{{{"turn:t"}, QStringLiteral("u"), std::nullopt}}));
    EXPECT_EQ(ok.members, (QStringList{"a", "b"}));
    EXPECT_EQ(ok.room, QStringLiteral("r"));
    const auto bare = readCallJoinReply(json(R"({"members":"a","room":4})"), 200);
    EXPECT_FALSE(bare.error);
    EXPECT_TRUE(bare.ice.isEmpty());
    EXPECT_FALSE(bare.members);
    EXPECT_FALSE(bare.room);
    EXPECT_EQ(readCallJoinReply(json(R"({"error":"Звонок завершён"})"), 404).error, QStringLiteral("Звонок завершён"));
    EXPECT_EQ(readCallJoinReply(std::nullopt, 200).error, QStringLiteral("Звонок уже завершён"));
    EXPECT_EQ(readCallJoinReply(json("{}"), 500).error, QStringLiteral("Звонок уже завершён"));
}

TEST(CallDevice, OneIdForEveryCallOfTheInstallation)
{
    test::ScopedHome home;
    const QString first = callDeviceID();
    EXPECT_FALSE(QUuid::fromString(first).isNull()) << first.toStdString();
    EXPECT_FALSE(first.startsWith(QLatin1Char('{')));
    EXPECT_EQ(callDeviceID(), first);
    EXPECT_EQ(SettingsSuite::standard()->stringValue("callDevice"), first);

    // A restart reads it back from the file.
    ASSERT_TRUE(SettingsSuite::standard()->flush());
    SettingsSuite::resetShared();
    EXPECT_EQ(callDeviceID(), first);
}

TEST(CallDevice, AStoredIdIsKeptAndAnEmptyOneReplaced)
{
    test::ScopedHome home;
    SettingsSuite::standard()->setValue("callDevice", "dev-1");
    EXPECT_EQ(callDeviceID(), "dev-1");
    SettingsSuite::standard()->setValue("callDevice", "");
    const QString made = callDeviceID();
    EXPECT_FALSE(QUuid::fromString(made).isNull());
    EXPECT_EQ(callDeviceID(), made);
}

} // namespace
} // namespace dunmar::calls
