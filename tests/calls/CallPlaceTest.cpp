// Placing, ringing and ending calls, headless, in virtual time.
#include "CallEngineFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;
using E = CallManager::EndKind;
using O = CallLog::Outcome;

TEST(CallPlace, HistoryOutcomeFirstRuleThatApplies)
{
    struct Case {
        const char *name;
        CallManager::OutcomeFacts facts;
        O outcome;
    };
    const QStringList none;
    const std::vector<Case> cases = {
        {"connected, then failed", {true, E::Failed, false, true, false, false, none}, O::Answered},
        {"answered elsewhere", {false, E::AnsweredElsewhere, false, false, false, false, none}, O::Answered},
        {"ended while connecting", {false, E::Ended, true, false, true, false, none}, O::Failed},
        {"failed while ringing out", {false, E::Failed, false, true, false, false, none}, O::Failed},
        {"outgoing, nobody refused, ended by the other side", {false, E::Ended, false, true, false, false, none}, O::Declined},
        {"outgoing, nobody refused, hung up by the user", {false, E::Ended, false, true, true, false, none}, O::Missed},
        {"outgoing, no answer", {false, E::Missed, false, true, false, false, none}, O::Missed},
        {"outgoing one-to-one, busy", {false, E::Ended, false, true, false, false, {"busy"}}, O::Busy},
        {"outgoing group, all busy", {false, E::Ended, false, true, false, true, {"busy", "busy"}}, O::Declined},
        {"outgoing, declined", {false, E::Ended, false, true, false, false, {"decline"}}, O::Declined},
        {"incoming, declined by the user", {false, E::Ended, false, false, true, false, none}, O::Declined},
        {"incoming, declined elsewhere", {false, E::DeclinedElsewhere, false, false, false, false, none}, O::Declined},
        {"incoming, not answered", {false, E::Missed, false, false, false, false, none}, O::Missed},
        {"incoming, caller withdrew", {false, E::Missed, false, false, false, false, none}, O::Missed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallManager::historyOutcome(c.facts), c.outcome) << c.name;
}

TEST(CallPlace, PlacesRingsOutAndGivesUpAfter45Seconds)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    e.placeToBob();
    ASSERT_EQ(e.requests.size(), 1u);
    EXPECT_EQ(e.requests[0].first, "callStart");
    EXPECT_EQ(e.requests[0].second, (QJsonObject{{"room", "room-1"}, {"video", false}}));
    EXPECT_EQ(e.kind(), K::Outgoing);
    EXPECT_EQ(e.m->callID(), QString("c1"));
    EXPECT_FALSE(e.m->group());
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(e.sent[0], (QJsonObject{{"type", "call"}, {"ticket", "t1"}, {"ring", true}, {"video", false}}));
    EXPECT_TRUE(log.lines.contains("звонок: вызываю 1 чел."));

    clock->advance(44999);
    EXPECT_EQ(e.kind(), K::Outgoing);
    clock->advance(1);
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Нет ответа"));
    EXPECT_EQ(e.sent.last(), (QJsonObject{{"type", "hangup"}, {"call", "c1"}}));
    EXPECT_TRUE(log.lines.contains("звонок: конец — Нет ответа"));

    clock->advance(1599);
    EXPECT_EQ(e.kind(), K::Ended);
    clock->advance(1);
    EXPECT_EQ(e.kind(), K::Idle);
    EXPECT_FALSE(e.m->callID());
}

TEST(CallPlace, NoAnswerTimerLeavesAJoinedCallAlone)
{
    ScopedVirtualClock clock;
    Engine e;
    e.placeToBob();
    e.m->setJoinedAny(true);
    clock->advance(45000);
    EXPECT_EQ(e.kind(), K::Outgoing);
}

TEST(CallPlace, StartGuards)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    e.m->start("room-1", "Group", false, 5);
    EXPECT_EQ(e.kind(), K::Idle);
    EXPECT_TRUE(e.requests.empty());
    EXPECT_TRUE(log.lines.contains("звонок: В группе звонок — до 4 человек"));

    e.placeToBob({"alice", "bob", "carol", "dave"});
    EXPECT_EQ(e.kind(), K::Outgoing);
    EXPECT_TRUE(e.m->group());

    e.m->hangUp();
    EXPECT_EQ(e.kind(), K::Ended);
    e.m->start("room-1", "Bob", false, 2);
    EXPECT_TRUE(log.lines.contains("звонок: Уже идёт звонок"));
    EXPECT_EQ(e.requests.size(), 1u);
    clock->advance(1600);
    e.placeToBob();
    EXPECT_EQ(e.requests.size(), 2u);
    EXPECT_EQ(e.kind(), K::Outgoing);
}

TEST(CallPlace, FiveMembersInTheReplyEndTheCall)
{
    ScopedVirtualClock clock;
    Engine e;
    e.placeToBob({"alice", "bob", "carol", "dave", "erin"}, 4);
    EXPECT_EQ(e.m->phase(), CallPhase::ended("В группе звонок — до 4 человек"));
    EXPECT_EQ(e.sentTypes(), (QStringList{"call", "hangup"}));
    EXPECT_FALSE(e.sent[0].value("ring").toBool(true));
}

TEST(CallPlace, FailedStartEndsWithTheBackEndsText)
{
    struct Case {
        CallManager::Reply reply;
        QString reason, line;
    };
    const std::vector<Case> cases = {
        {{QJsonObject{{"error", "Нет прав"}}, 403}, "Нет прав", "звонок: не начался — 403 Нет прав"},
        {{std::nullopt, 0}, "Звонок не начался", "звонок: не начался — 0 "},
        {{QJsonObject{{"call", "c1"}}, 200}, "Звонок не начался", "звонок: не начался — 200 "},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        LogLines log;
        Engine e;
        e.replies["callStart"] = c.reply;
        e.m->start("room-1", "Bob", false, 2);
        EXPECT_EQ(e.m->phase(), CallPhase::ended(c.reason));
        EXPECT_TRUE(log.lines.contains(c.line)) << qPrintable(c.line);
        EXPECT_TRUE(e.sent.isEmpty());
    }
}

TEST(CallPlace, HangUpBeforeTheStartReplyDropsTheCall)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    CallManager::Env env = e.m->env();
    env.request = [](QString, QJsonObject) -> QCoro::Task<CallManager::Reply> {
        co_await sleepFor(1000);
        co_return CallManager::Reply{QJsonObject{{"call", "c1"}, {"ticket", "t1"}}, 200};
    };
    e.m = std::make_unique<CallManager>(env, [](const CallAudio::Source &) { return std::unique_ptr<RtcFactory>(); });
    auto task = e.m->start("room-1", "Bob", false, 2);
    EXPECT_EQ(e.kind(), K::Outgoing);
    e.m->hangUp();
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Звонок завершён"));
    clock->advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.sent, (QList<QJsonObject>{QJsonObject{{"type", "call"}, {"ticket", "t1"}, {"ring", false}},
                                          QJsonObject{{"type", "hangup"}, {"call", "c1"}}}));
    EXPECT_EQ(log.count("звонок: конец"), 1);
    EXPECT_FALSE(e.m->callID());
}

TEST(CallPlace, RingIsOfferedAndMissedAfter45Seconds)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    const auto ticket = ticketFor("c7", {"bob", "alice"}, clock->now());
    e.ring("c7", "bob", ticket, true);
    EXPECT_EQ(e.kind(), K::Incoming);
    EXPECT_EQ(e.m->callID(), QString("c7"));
    EXPECT_EQ(e.m->caller(), QString("bob"));
    EXPECT_EQ(e.m->room(), QString("room-1"));
    EXPECT_EQ(e.m->title(), "Собеседник");
    EXPECT_TRUE(e.m->isVideoCall());
    EXPECT_FALSE(e.m->group());
    EXPECT_TRUE(log.lines.contains("звонок: входящий видео"));
    clock->advance(44999);
    EXPECT_EQ(e.kind(), K::Incoming);
    clock->advance(1);
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Пропущенный звонок"));
    EXPECT_TRUE(e.sent.isEmpty());
}

TEST(CallPlace, GroupRingTitleAndUnreadableTicket)
{
    ScopedVirtualClock clock;
    Engine e;
    e.m->nameFor = [](const QString &a) { return a == "bob" ? QStringLiteral("Борис") : QString(); };
    e.ring("c7", "bob", ticketFor("c7", {"bob", "alice", "carol"}, clock->now()));
    EXPECT_EQ(e.m->title(), "Борис · групповой звонок");
    EXPECT_TRUE(e.m->group());

    Engine f;
    f.ring("c8", "bob", "not a ticket");
    EXPECT_EQ(f.kind(), K::Incoming);
    EXPECT_EQ(f.m->members(), (QStringList{"alice", "bob"}));
    EXPECT_FALSE(f.m->room());
}

TEST(CallPlace, RingsThatAreIgnored)
{
    ScopedVirtualClock clock;
    const auto now = clock->now();
    struct Case {
        const char *name;
        QString from, ticket;
    };
    const std::vector<Case> cases = {
        {"no ticket", "bob", ""},
        {"own account", "alice", ticketFor("c7", {"alice", "bob"}, now)},
        {"five members", "bob", ticketFor("c7", {"bob", "alice", "c", "d", "e"}, now)},
    };
    for (const auto &c : cases) {
        Engine e;
        e.ring("c7", c.from, c.ticket);
        EXPECT_EQ(e.kind(), K::Idle) << c.name;
        EXPECT_TRUE(e.sent.isEmpty()) << c.name;
    }
}

TEST(CallPlace, RingFromABlockedAccountIsIgnored)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    e.blockedAccounts = {"mallory"};
    int phaseChanges = 0;
    QObject::connect(e.m.get(), &CallManager::phaseChanged, [&] { ++phaseChanges; });
    e.ring("c7", "mallory", ticketFor("c7", {"mallory", "alice"}, clock->now()));
    EXPECT_EQ(e.kind(), K::Idle);
    EXPECT_EQ(phaseChanges, 0);
    EXPECT_FALSE(e.m->callID());
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_EQ(log.count("звонок: "), 1);
    clock->advance(60000);
    EXPECT_EQ(phaseChanges, 0);
}

TEST(CallPlace, RingDuringALiveCallIsAnsweredBusy)
{
    ScopedVirtualClock clock;
    Engine e;
    e.placeToBob();
    e.sent.clear();
    e.ring("c9", "carol", ticketFor("c9", {"carol", "alice"}, clock->now()));
    EXPECT_EQ(e.kind(), K::Outgoing);
    EXPECT_EQ(e.m->callID(), QString("c1"));
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(e.sent[0], (QJsonObject{{"type", "signal"},
                                      {"call", "c9"},
                                      {"to", "carol"},
                                      {"data", QJsonObject{{"type", "busy"}, {"device", "dev-a"}}}}));
}

TEST(CallPlace, RepeatedAndFinishedRingsAreIgnored)
{
    ScopedVirtualClock clock;
    Engine e;
    const auto ticket = ticketFor("c7", {"bob", "alice"}, clock->now());
    e.ring("c7", "bob", ticket);
    e.ring("c7", "bob", ticket);
    EXPECT_TRUE(e.sent.isEmpty()); // not answered busy: the same call
    e.m->hangUp();
    e.sent.clear();
    clock->advance(1600);
    EXPECT_EQ(e.kind(), K::Idle);
    e.ring("c7", "bob", ticket);
    EXPECT_EQ(e.kind(), K::Idle);
    EXPECT_TRUE(e.sent.isEmpty());
}

TEST(CallPlace, RingWhileEndedReplacesTheEndedCall)
{
    ScopedVirtualClock clock;
    Engine e;
    e.placeToBob();
    e.m->hangUp();
    EXPECT_EQ(e.kind(), K::Ended);
    e.ring("c9", "carol", ticketFor("c9", {"carol", "alice"}, clock->now()));
    EXPECT_EQ(e.kind(), K::Incoming);
    clock->advance(1600);
    EXPECT_EQ(e.kind(), K::Incoming);
    EXPECT_EQ(e.m->callID(), QString("c9"));
}

TEST(CallPlace, NotificationsRingWhileFresh)
{
    struct Case {
        const char *name;
        qint64 ageMs;
        bool fromTap;
        bool rings;
    };
    const std::vector<Case> cases = {
        {"arrived 59 s old", 59000, false, true},  {"arrived 60 s old", 60000, false, false},
        {"tapped 60 s old", 60000, true, true},    {"tapped 61 s old", 61000, true, false},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        LogLines log;
        Engine e;
        const auto ticket = ticketFor("c7", {"bob", "alice"}, clock->now().addMSecs(-c.ageMs));
        if (c.fromTap)
            e.m->noteMissedCall("c7", ticket, false);
        else
            e.m->ringFromNotification("c7", ticket, false);
        EXPECT_EQ(e.kind() == K::Incoming, c.rings) << c.name;
        EXPECT_EQ(log.lines.contains("звонок: Пропущенный звонок: Собеседник"), c.fromTap && !c.rings) << c.name;
    }
}

TEST(CallPlace, TicketWithAnExpiryOutOfRangeIsRefused)
{
    // Once read as a far-off or invalid date, such a ring looked fresh and
    // entered the history with a bogus time.
    for (const double e : {1e300, 9007199254740992.0, -1.0, 0.5}) {
        ScopedVirtualClock clock;
        LogLines log;
        Engine e2;
        const QJsonObject head{{"c", "c7"}, {"m", QJsonArray{"bob", "alice"}}, {"r", "room-1"}, {"e", e}};
        const QString ticket =
            QString::fromLatin1(QJsonDocument(head).toJson(QJsonDocument::Compact)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
            + QStringLiteral(".sig");
        e2.m->ringFromNotification("c7", ticket, false);
        EXPECT_EQ(e2.kind(), K::Idle) << e;
        e2.m->noteMissedCall("c7", ticket, false);
        EXPECT_EQ(e2.kind(), K::Idle) << e;
        EXPECT_EQ(log.count("звонок: Пропущенный звонок"), 0) << e;
    }
}

TEST(CallPlace, TappedNotificationOfTheCurrentCallBringsItBack)
{
    ScopedVirtualClock clock;
    Engine e;
    const auto ticket = ticketFor("c7", {"bob", "alice"}, clock->now());
    e.ring("c7", "bob", ticket);
    e.m->setMinimized(true);
    e.m->noteMissedCall("c7", ticket, false);
    EXPECT_FALSE(e.m->minimized());
    EXPECT_EQ(e.kind(), K::Incoming);
    e.m->noteMissedCall("c7", std::nullopt, false);
    e.m->ringFromNotification("c8", QString("bad"), false);
    EXPECT_EQ(e.m->callID(), QString("c7"));
}

TEST(CallPlace, FinishTwiceEndsOnce)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    e.placeToBob();
    e.m->finish("Звонок завершён", true, E::Ended);
    e.m->finish("Другое", false, E::Failed);
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Звонок завершён"));
    EXPECT_EQ(log.count("звонок: конец"), 1);
}

TEST(CallPlace, EndLineCarriesTheSecondsSinceTheConnection)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    e.placeToBob();
    e.m->setPhase({K::Active, {}});
    e.m->setJoinedAny(true);
    e.m->setStartedAt(clock->now());
    clock->advance(75900);
    e.m->finish("Звонок завершён", true, E::Ended);
    EXPECT_TRUE(log.lines.contains("звонок: конец — Звонок завершён, 75 с"));
}

TEST(CallPlace, PlaceholderNames)
{
    EXPECT_TRUE(CallManager::isPlaceholderName("  "));
    EXPECT_TRUE(CallManager::isPlaceholderName(" Собеседник \n"));
    EXPECT_FALSE(CallManager::isPlaceholderName("Борис"));
}

} // namespace
} // namespace dunmar::calls
