// Seeded random realtime frames into the engine: whatever arrives, only a
// ring, a signal for this call and device or a hang-up of this call is
// handed on, the current call stays, and only a ring of another call is
// answered, with "busy".
#include "calls/CallManager.h"

#include "support/RandomInput.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using test::Mutator;
using test::ReachCount;

TEST(CallManagerRandom, RealtimeFramesReachOnlyTheirHandlers)
{
    const QList<QJsonObject> valid{
        {{"type", "ring"}, {"call", "c2"}, {"from", "bob"}, {"ticket", "t"}, {"video", true}},
        {{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", QJsonObject{{"type", "join"}, {"device", "d2"}}}},
        {{"type", "signal"}, {"call", "c1"}, {"from", "bob"},
         {"data", QJsonObject{{"type", "answer"}, {"device", "d2"}, {"to", "d1"}, {"sdp", "v=0"}}}},
        {{"type", "hangup"}, {"call", "c1"}, {"from", "bob"}},
    };
    CallManager::Env env;
    QList<QJsonObject> sent;
    env.send = [&](const QJsonObject &m) { sent << m; };
    env.connected = [] { return true; };
    env.systemUI = false;
    env.device = QStringLiteral("d1");
    CallManager engine(env, {});
    engine.setCallID(QStringLiteral("c1"));
    engine.setPhase({CallPhase::Kind::Active, {}});

    QString lastType;
    QJsonObject lastFrame;
    int handed = 0;
    QObject::connect(&engine, &CallManager::ringReceived, [&](const QString &call, const QString &from, const QString &ticket, bool video) {
        ++handed;
        EXPECT_EQ(lastType, "ring");
        EXPECT_EQ(call, lastFrame.value("call").toString());
        EXPECT_EQ(from, lastFrame.value("from").toString());
        EXPECT_EQ(ticket, lastFrame.value("ticket").toString());
        EXPECT_EQ(video, lastFrame.value("video").toBool(false));
    });
    QObject::connect(&engine, &CallManager::signalReceived, [&](const QString &from, const QJsonObject &data) {
        ++handed;
        EXPECT_EQ(lastType, "signal");
        EXPECT_EQ(lastFrame.value("call").toString(), "c1");
        EXPECT_EQ(from, lastFrame.value("from").toString());
        EXPECT_TRUE(lastFrame.value("from").isString());
        EXPECT_EQ(data, lastFrame.value("data").toObject());
        const QJsonValue to = data.value("to");
        EXPECT_TRUE(!to.isString() || to.toString() == "d1");
    });
    QObject::connect(&engine, &CallManager::hangupReceived, [&](const QString &from) {
        ++handed;
        EXPECT_EQ(lastType, "hangup");
        EXPECT_EQ(lastFrame.value("call").toString(), "c1");
        EXPECT_EQ(from, lastFrame.value("from").toString());
    });

    Mutator mutator(20261222);
    ReachCount reach;
    for (int i = 0; i < 1000; ++i) {
        lastFrame = mutator.mutate(valid[mutator.below(int(valid.size()))], 2).toObject();
        lastType = lastFrame.value("type").toString();
        const int before = handed;
        const auto sentBefore = sent.size();
        engine.handleMessage(lastFrame);
        EXPECT_LE(handed - before, 1);
        // The busy reply of a ring during the call: a ticket, a sender other
        // than the user (here none), another call.
        const bool busy = handed > before && lastType == "ring" && !lastFrame.value("ticket").toString().isEmpty()
                          && !lastFrame.value("from").toString().isEmpty() && lastFrame.value("call").toString() != "c1";
        ASSERT_EQ(sent.size() - sentBefore, busy ? 1 : 0) << i;
        if (busy) {
            EXPECT_EQ(sent.last(), (QJsonObject{{"type", "signal"},
                                                {"call", lastFrame.value("call")},
                                                {"to", lastFrame.value("from")},
                                                {"data", QJsonObject{{"type", "busy"}, {"device", "d1"}}}}));
        }
        reach.count(handed > before);
        EXPECT_EQ(engine.callID(), QStringLiteral("c1"));
        EXPECT_EQ(engine.phase().kind, CallPhase::Kind::Active);
    }
    EXPECT_EQ(reach.tried, 1000);
    EXPECT_TRUE(reach.atLeast(20)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar::calls
