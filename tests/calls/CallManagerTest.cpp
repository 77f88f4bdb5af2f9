// The engine's state and environment, headless: realtime dispatch, the
// re-announce after a reconnection, the notice, the derived fields and install.
#include "calls/CallManager.h"

#include "calls/rtc/Rtc.h"
#include "messenger/Realtime.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using K = CallPhase::Kind;

struct Engine {
    QList<QJsonObject> sent;
    bool up = true;
    bool systemUI = false;
    int factoriesMade = 0;
    std::unique_ptr<CallManager> make()
    {
        CallManager::Env env;
        env.account = [] { return std::optional<QString>(QStringLiteral("alice")); };
        env.send = [this](const QJsonObject &m) { sent << m; };
        env.connected = [this] { return up; };
        env.systemUI = systemUI;
        env.device = QStringLiteral("dev-a");
        return std::make_unique<CallManager>(env, [this](const CallAudio::Source &) {
            ++factoriesMade;
            return std::unique_ptr<RtcFactory>();
        });
    }
};

struct LogLines {
    QStringList lines;
    LogLines()
    {
        platform::setLogSink([this](const QString &l) { lines << l; });
    }
    ~LogLines() { platform::setLogSink({}); }
};

TEST(CallManager, StartsWithTheInitialFields)
{
    Engine e;
    auto m = e.make();
    EXPECT_EQ(m->phase(), CallPhase{});
    EXPECT_FALSE(m->callID());
    EXPECT_TRUE(m->title().isEmpty());
    EXPECT_TRUE(m->frontCamera());
    EXPECT_FALSE(m->muted() || m->speaker() || m->cameraOn() || m->group() || m->isVideoCall());
    EXPECT_FALSE(m->recording() || m->sharingScreen() || m->screenStarting() || m->minimized());
    EXPECT_FALSE(m->startedAt());
    EXPECT_TRUE(m->peers().isEmpty());
}

TEST(CallManager, DispatchesRealtimeFramesByType)
{
    struct Case {
        const char *name;
        std::optional<QString> current;
        QJsonObject frame;
        int rings, signals_, hangups;
    };
    const QJsonObject toOther{{"type", "media"}, {"to", "dev-b"}};
    const QJsonObject toMe{{"type", "media"}, {"to", "dev-a"}};
    const QJsonObject toAny{{"type", "media"}};
    const std::vector<Case> cases = {
        {"ring while idle", std::nullopt, {{"type", "ring"}, {"call", "c1"}, {"from", "bob"}}, 1, 0, 0},
        {"ring during another call", QString("c0"), {{"type", "ring"}, {"call", "c1"}, {"from", "bob"}}, 1, 0, 0},
        {"no type", QString("c1"), {{"call", "c1"}, {"from", "bob"}}, 0, 0, 0},
        {"call not text", QString("c1"), {{"type", "hangup"}, {"call", 5}, {"from", "bob"}}, 0, 0, 0},
        {"unknown type", QString("c1"), {{"type", "ping"}, {"call", "c1"}, {"from", "bob"}}, 0, 0, 0},
        {"signal, no call", std::nullopt, {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", toAny}}, 0, 0, 0},
        {"signal, other call", QString("c2"), {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", toAny}}, 0, 0, 0},
        {"signal, no from", QString("c1"), {{"type", "signal"}, {"call", "c1"}, {"data", toAny}}, 0, 0, 0},
        {"signal, no data", QString("c1"), {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}}, 0, 0, 0},
        {"signal to another device", QString("c1"), {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", toOther}}, 0, 0, 0},
        {"signal to this device", QString("c1"), {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", toMe}}, 0, 1, 0},
        {"signal without to", QString("c1"), {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", toAny}}, 0, 1, 0},
        {"hangup, this call", QString("c1"), {{"type", "hangup"}, {"call", "c1"}, {"from", "bob"}}, 0, 0, 1},
        {"hangup, other call", QString("c1"), {{"type", "hangup"}, {"call", "c9"}, {"from", "bob"}}, 0, 0, 0},
        {"hangup, no from", QString("c1"), {{"type", "hangup"}, {"call", "c1"}}, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Engine e;
        auto m = e.make();
        m->setCallID(c.current);
        int rings = 0, signals_ = 0, hangups = 0;
        QObject::connect(m.get(), &CallManager::ringReceived, [&] { ++rings; });
        QObject::connect(m.get(), &CallManager::signalReceived, [&] { ++signals_; });
        QObject::connect(m.get(), &CallManager::hangupReceived, [&] { ++hangups; });
        m->handleMessage(c.frame);
        EXPECT_EQ(rings, c.rings) << c.name;
        EXPECT_EQ(signals_, c.signals_) << c.name;
        EXPECT_EQ(hangups, c.hangups) << c.name;
    }
}

TEST(CallManager, RingCarriesItsFieldsWithDefaults)
{
    Engine e;
    auto m = e.make();
    QString call, from, ticket;
    bool video = true;
    QObject::connect(m.get(), &CallManager::ringReceived,
                     [&](const QString &c, const QString &f, const QString &t, bool v) {
                         call = c, from = f, ticket = t, video = v;
                     });
    m->handleMessage({{"type", "ring"}, {"call", "c1"}, {"video", "yes"}});
    EXPECT_EQ(call, "c1");
    EXPECT_EQ(from, "");
    EXPECT_EQ(ticket, "");
    EXPECT_FALSE(video);
}

TEST(CallManager, ReannouncesOnlyALiveCallOfThisDevice)
{
    struct Case {
        CallPhase phase;
        bool ticket;
        int sent;
    };
    const std::vector<Case> cases = {
        {{K::Idle, {}}, true, 0},        {{K::Outgoing, {}}, true, 1}, {{K::Incoming, {}}, true, 0},
        {{K::Connecting, {}}, true, 1}, {{K::Active, {}}, true, 1},   {CallPhase::ended("Завершён"), true, 0},
        {{K::Active, {}}, false, 0},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        Engine e;
        auto m = e.make();
        m->setPhase(c.phase);
        if (c.ticket)
            m->setTicket(QStringLiteral("t.k"));
        m->reannounce();
        ASSERT_EQ(e.sent.size(), c.sent) << int(c.phase.kind);
        if (c.sent) {
            EXPECT_EQ(e.sent[0], (QJsonObject{{"type", "call"}, {"ticket", "t.k"}, {"ring", false}}));
        }
    }
}

TEST(CallManager, NoticeIsADiagnosticsLineHeadless)
{
    LogLines log;
    Engine e;
    auto m = e.make();
    int shown = 0;
    m->showNotice = [&](const QString &, const QString &) { ++shown; };
    m->notice("phone", "Нет ответа");
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(log.lines.contains("звонок: Нет ответа"));

    Engine ui;
    ui.systemUI = true;
    auto n = ui.make();
    QString icon, text;
    n->showNotice = [&](const QString &i, const QString &t) { icon = i, text = t; };
    log.lines.clear();
    n->notice("phone", "Нет ответа");
    EXPECT_EQ(icon, "phone");
    EXPECT_EQ(text, "Нет ответа");
    EXPECT_FALSE(log.lines.contains("звонок: Нет ответа"));
}

TEST(CallManager, RecordedWhenThisSideOrAnyPeerRecords)
{
    Engine e;
    auto m = e.make();
    EXPECT_FALSE(m->isRecorded());
    auto *b = new CallPeer("bob", "dev-b", "Bob");
    auto *c = new CallPeer("carol", "dev-c", "Carol");
    m->addPeer(b);
    m->addPeer(c);
    int changes = 0;
    QObject::connect(m.get(), &CallManager::isRecordedChanged, [&] { ++changes; });
    c->setRecording(true);
    EXPECT_TRUE(m->isRecorded());
    c->setRecording(false);
    EXPECT_FALSE(m->isRecorded());
    m->setRecording(true);
    EXPECT_TRUE(m->isRecorded());
    EXPECT_EQ(changes, 3);
}

TEST(CallManager, SecurityCodeOfTheFirstPeerOfAOneToOneCall)
{
    Engine e;
    auto m = e.make();
    EXPECT_FALSE(m->securityCode());
    auto *b = new CallPeer("bob", "dev-b", "Bob");
    m->addPeer(b);
    EXPECT_FALSE(m->securityCode());
    b->setCode(QStringLiteral("🐶 🐱 🐭 🐹"));
    EXPECT_EQ(m->securityCode(), QStringLiteral("🐶 🐱 🐭 🐹"));
    auto *c = new CallPeer("carol", "dev-c", "Carol");
    c->setCode(QStringLiteral("🦊 🐻 🐼 🐨"));
    m->addPeer(c);
    m->setGroup(true);
    EXPECT_FALSE(m->securityCode());
    m->setGroup(false);
    m->removePeer(b);
    EXPECT_EQ(m->securityCode(), QStringLiteral("🦊 🐻 🐼 🐨"));
}

TEST(CallManager, ConnectedPeersInPeerOrder)
{
    Engine e;
    auto m = e.make();
    auto *b = new CallPeer("bob", "dev-b", "Bob");
    auto *c = new CallPeer("carol", "dev-c", "Carol");
    auto *d = new CallPeer("dan", "dev-d", "Dan");
    m->addPeer(b);
    m->addPeer(c);
    m->addPeer(d);
    d->setConnected(true);
    b->setConnected(true);
    EXPECT_EQ(m->connectedPeers(), (QList<CallPeer *>{b, d}));
}

TEST(CallManager, InstallRunsOnceAndFollowsTheWindowOnlyWithSystemUI)
{
    for (bool systemUI : {false, true}) {
        Realtime realtime;
        Engine e;
        e.systemUI = systemUI;
        auto m = e.make();
        int syncs = 0;
        m->syncWindow = [&] { ++syncs; };
        m->install(realtime);
        m->install(realtime);
        EXPECT_TRUE(realtime.hasListener("calls"));
        m->setPhase({K::Outgoing, {}});
        m->setMinimized(true);
        EXPECT_EQ(syncs, systemUI ? 2 : 0) << systemUI;
    }
}

TEST(CallManager, FactoryIsMadeOnceOnFirstUse)
{
    Engine e;
    auto m = e.make();
    EXPECT_EQ(e.factoriesMade, 0);
    EXPECT_EQ(m->factory(), nullptr);
    EXPECT_EQ(m->factory(), nullptr);
    EXPECT_EQ(e.factoriesMade, 1);
}

TEST(CallManager, QueuesWhileTheChannelIsDown)
{
    ScopedVirtualClock clock;
    Engine e;
    e.up = false;
    auto m = e.make();
    m->send({{"type", "hangup"}, {"call", "c1"}});
    EXPECT_TRUE(e.sent.isEmpty());
    e.up = true;
    clock->advance(300);
    EXPECT_EQ(e.sent.size(), 1);
}

} // namespace
} // namespace dunmar::calls
