// The engine on a real realtime channel to the test back end: the listener
// "calls" is its own, and a reconnection puts a live call back exactly once.
#include "messenger/RealtimeTestSupport.h"

#include "calls/CallManager.h"

namespace dunmar::test {
namespace {

using calls::CallManager;
using calls::CallPhase;

class CallEngineChannel : public RealtimeFixture
{
protected:
    int callFramesFromMe() const
    {
        int n = 0;
        for (const auto &r : relay->received)
            if (r.account == me && r.frame.value("type") == QLatin1String("call"))
                ++n;
        return n;
    }

    // Drops the channel under a call (live or idle) and counts what it announced on its return.
    void reconnect(bool live)
    {
        twoInARoom();
        Realtime channel;
        CallManager::Env env;
        env.send = [&](const QJsonObject &m) { channel.send(m); };
        env.connected = [&] { return channel.connected(); };
        env.systemUI = false;
        env.device = QStringLiteral("dev-a");
        CallManager engine(env, {});
        engine.install(channel);
        EXPECT_TRUE(channel.hasListener("calls"));
        channel.start(cloud.get());
        ASSERT_TRUE(opened(channel, me));
        engine.setTicket(QStringLiteral("t.k"));
        engine.setPhase(live ? CallPhase{CallPhase::Kind::Active, {}} : CallPhase{});
        const int before = callFramesFromMe();

        relay->dropAll();
        ASSERT_TRUE(pump([&] { return !channel.connected(); }));
        ASSERT_GT(nextWaitSeconds(channel), 0);
        ASSERT_TRUE(opened(channel, me));
        ASSERT_TRUE(pump([&] { return channel.connected(); }));
        // A frame sent after the reconnection marks where the announce would stand.
        channel.send(QJsonObject{{"type", "mark"}});
        ASSERT_TRUE(pump([&] {
            return !relay->received.isEmpty() && relay->received.last().frame.value("type") == QLatin1String("mark");
        }));
        EXPECT_EQ(callFramesFromMe() - before, live ? 1 : 0) << live;
        if (live) {
            QJsonObject announced;
            for (const auto &r : relay->received)
                if (r.account == me && r.frame.value("type") == QLatin1String("call"))
                    announced = r.frame;
            EXPECT_EQ(announced, (QJsonObject{{"type", "call"}, {"ticket", "t.k"}, {"ring", false}}));
        }
    }
};

TEST_F(CallEngineChannel, AReconnectionPutsALiveCallBackOnce)
{
    reconnect(true);
}

TEST_F(CallEngineChannel, AReconnectionWhileIdleSendsNothing)
{
    reconnect(false);
}

} // namespace
} // namespace dunmar::test
