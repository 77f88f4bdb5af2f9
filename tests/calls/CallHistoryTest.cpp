// The history entry each ending writes, with the window's engine, and none headless.
#include "CallEngineFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;
using O = CallLog::Outcome;

std::optional<CallLog::Entry> entryOf(const QString &call)
{
    for (const auto &entry : CallLog::shared()->entries())
        if (entry.callID == call)
            return entry;
    return std::nullopt;
}

TEST(CallHistory, EachEndingWritesItsOutcome)
{
    struct Case {
        const char *name;
        bool outgoing;
        std::function<void(Engine &, VirtualClock &)> end;
        O outcome;
        QString reason;
        double duration;
    };
    const std::vector<Case> cases = {
        {"callee refused", true, [](Engine &e, VirtualClock &) { e.hangup("bob"); }, O::Declined, "Отклонён", 0},
        {"callee busy", true, [](Engine &e, VirtualClock &) { e.signal("bob", {{"type", "busy"}, {"device", "d"}}); },
         O::Busy, "Занято", 0},
        {"no answer", true, [](Engine &, VirtualClock &c) { c.advance(45000); }, O::Missed, "Нет ответа", 0},
        {"caller gave up", true, [](Engine &e, VirtualClock &) { e.m->hangUp(); }, O::Missed, "Звонок завершён", 0},
        {"talked 30 s", true,
         [](Engine &e, VirtualClock &c) {
             e.m->setPhase({K::Active, {}});
             e.m->setJoinedAny(true);
             e.m->setStartedAt(c.now());
             c.advance(30000);
             e.hangup("bob");
         },
         O::Answered, "Звонок завершён", 30},
        {"ring missed", false, [](Engine &, VirtualClock &c) { c.advance(45000); }, O::Missed, "Пропущенный звонок", 0},
        {"ring withdrawn", false, [](Engine &e, VirtualClock &) { e.hangup("bob"); }, O::Missed, "Пропущенный звонок", 0},
        {"ring declined", false, [](Engine &e, VirtualClock &) { e.m->hangUp(); }, O::Declined, "Отклонён", 0},
        {"answered, never connected", false,
         [](Engine &e, VirtualClock &c) {
             e.replies["callJoin"] = {QJsonObject{}, 200};
             e.m->accept();
             c.advance(25000);
         },
         O::Failed, "Не удалось соединиться", 0},
        {"answered elsewhere", false,
         [](Engine &e, VirtualClock &) { e.signal("alice", {{"type", "answered"}, {"device", "dev-b"}}); }, O::Answered,
         "Принят на другом устройстве", 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        Engine e(true);
        const auto call = QStringLiteral("h%1").arg(++n);
        const auto began = clock->now();
        if (c.outgoing) {
            e.nextCall = call;
            e.placeToBob();
        } else {
            e.ring(call, "bob", ticketFor(call, {"bob", "alice"}, began));
        }
        c.end(e, clock.clock);
        ASSERT_EQ(e.m->phase(), CallPhase::ended(c.reason)) << c.name;
        const auto entry = entryOf(call);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->outcome, c.outcome) << c.name;
        EXPECT_EQ(entry->reason, c.reason) << c.name;
        EXPECT_EQ(entry->outgoing, c.outgoing) << c.name;
        EXPECT_EQ(entry->peers, QStringList{"bob"}) << c.name;
        EXPECT_EQ(entry->startedAt, began) << c.name;
        EXPECT_DOUBLE_EQ(entry->duration, c.duration) << c.name;
        EXPECT_EQ(entry->connectedAt.has_value(), c.duration > 0) << c.name;
    }
}

TEST(CallHistory, OneEntryPerCallAndNoneHeadless)
{
    ScopedVirtualClock clock;
    Engine e(true);
    e.nextCall = "h-once";
    e.placeToBob();
    const auto before = CallLog::shared()->entries().size();
    e.m->hangUp();
    e.m->finish("Другое", false, CallManager::EndKind::Failed);
    EXPECT_EQ(CallLog::shared()->entries().size(), before + 1);

    Engine headless;
    headless.nextCall = "h-headless";
    headless.placeToBob();
    headless.m->hangUp();
    headless.ring("h-headless-ring", "bob", ticketFor("h-headless-ring", {"bob", "alice"}, clock->now()));
    clock->advance(45000);
    EXPECT_FALSE(entryOf("h-headless"));
    EXPECT_FALSE(entryOf("h-headless-ring"));
}

TEST(CallHistory, NoCallWhileTheVoiceFlowRecords)
{
    ScopedVirtualClock clock;
    Engine e(true);
    QString shown;
    e.m->showNotice = [&](const QString &, const QString &text) { shown = text; };
    bool recording = true;
    e.m->voiceRecording = [&] { return recording; };
    e.placeToBob();
    EXPECT_EQ(e.kind(), K::Idle);
    EXPECT_EQ(shown, "Сначала остановите запись");
    EXPECT_TRUE(e.requests.empty());
    recording = false;
    e.nextCall = "v1";
    e.placeToBob();
    EXPECT_EQ(e.kind(), K::Outgoing);
}

TEST(CallHistory, RingPostsTheNotificationOnlyWhileTheWindowIsInactive)
{
    for (bool active : {false, true}) {
        ScopedVirtualClock clock;
        Engine e(true);
        e.m->nameFor = [](const QString &) { return QStringLiteral("Борис"); };
        e.m->windowActive = [active] { return active; };
        QString id, title, body;
        QJsonObject info;
        int posted = 0, attention = 0;
        e.m->postNotification = [&](const QString &i, const QString &t, const QString &b, const QJsonObject &o) {
            ++posted, id = i, title = t, body = b, info = o;
        };
        e.m->askAttention = [&] { ++attention; };
        const auto ticket = ticketFor("n1", {"bob", "alice"}, clock->now());
        e.ring("n1", "bob", ticket, true);
        EXPECT_EQ(posted, active ? 0 : 1);
        EXPECT_EQ(attention, active ? 0 : 1);
        if (active)
            continue;
        EXPECT_EQ(id, "call-n1");
        EXPECT_EQ(title, "Борис");
        EXPECT_EQ(body, "Видеозвонок");
        EXPECT_EQ(info, (QJsonObject{{"open", "call:n1"}, {"ticket", ticket}, {"video", true}}));
    }
}

} // namespace
} // namespace dunmar::calls
