// The background lookup of a caller known only by a placeholder.
#include "CallEngineFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;

// Scripted sources; each counts how often it was asked.
struct Sources {
    QMap<QString, QString> cached, backend, cards;
    int cachedAsked = 0, backendAsked = 0, cardsRequested = 0, cardsRead = 0;
    void attach(CallManager &m)
    {
        m.nameSources.cachedRooms = [this]() -> QCoro::Task<QMap<QString, QString>> {
            ++cachedAsked;
            co_return cached;
        };
        m.nameSources.backendRooms = [this]() -> QCoro::Task<QMap<QString, QString>> {
            ++backendAsked;
            co_return backend;
        };
        m.nameSources.requestCard = [this](const QString &) { ++cardsRequested; };
        m.nameSources.cardName = [this](const QString &account) {
            ++cardsRead;
            return cards.value(account);
        };
    }
};

struct Lookup : ::testing::Test {
    ScopedVirtualClock clock;
    Engine e{true};
    Sources s;
    void SetUp() override { s.attach(*e.m); }
    // Time passes in steps; a woken wait resumes on the next turn of the loop.
    void pass(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 50) {
            clock->advance(std::min<qint64>(50, ms - t));
            QCoreApplication::processEvents();
        }
    }
    void ringFromBob(const QString &call = "c1", QStringList members = {"bob", "alice"})
    {
        e.ring(call, "bob", ticketFor(call, members, clock->now()));
    }
};

TEST_F(Lookup, TheCachedRoomListNamesTheCallerWithoutTheBackEnd)
{
    s.cached = {{"bob", "Боб Иванов"}};
    ringFromBob();
    EXPECT_EQ(e.m->title(), "Боб Иванов");
    EXPECT_EQ(s.backendAsked, 0);
    EXPECT_EQ(s.cardsRequested, 0);
}

TEST_F(Lookup, APlaceholderFromOneSourceAsksTheNext)
{
    s.cached = {{"bob", "  Собеседник "}};
    s.backend = {{"bob", "Боб"}};
    ringFromBob();
    EXPECT_EQ(s.cachedAsked, 1);
    EXPECT_EQ(s.backendAsked, 1);
    EXPECT_EQ(e.m->title(), "Боб");
}

TEST_F(Lookup, ACardArrivingAfterOneSecondIsInTheTitleWithinOnePoll)
{
    ringFromBob();
    EXPECT_EQ(s.cardsRequested, 1);
    pass(1000);
    EXPECT_EQ(e.m->title(), "Собеседник");
    s.cards["bob"] = "Боб";
    pass(300);
    EXPECT_EQ(e.m->title(), "Боб");
}

TEST_F(Lookup, ACardAfterThreeSecondsNeverReachesTheCall)
{
    ringFromBob();
    pass(3000);
    EXPECT_EQ(s.cardsRead, 10);
    s.cards["bob"] = "Боб";
    pass(3000);
    EXPECT_EQ(s.cardsRead, 10);
    EXPECT_EQ(e.m->title(), "Собеседник");
}

TEST_F(Lookup, AGroupRingKeepsItsSuffix)
{
    s.backend = {{"bob", "Боб"}};
    ringFromBob("c1", {"bob", "alice", "carol"});
    EXPECT_EQ(e.m->title(), "Боб · групповой звонок");
}

TEST_F(Lookup, AnEndedCallsLookupLeavesTheNextCallAlone)
{
    ringFromBob();
    pass(100);
    e.m->hangUp();
    pass(2000); // back to idle: the call id is gone
    e.m->nameFor = [](const QString &account) { return account == "carol" ? QString("Кэрол") : QString(); };
    e.ring("c2", "carol", ticketFor("c2", {"carol", "alice"}, clock->now()));
    s.cards["bob"] = "Боб";
    pass(3000);
    EXPECT_EQ(e.m->title(), "Кэрол");
}

TEST(LookupHeadless, NoSourceIsAskedWithoutTheWindow)
{
    ScopedVirtualClock clock;
    Engine e;
    Sources s;
    s.attach(*e.m);
    e.ring("c1", "bob", ticketFor("c1", {"bob", "alice"}, clock->now()));
    clock->advance(4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.cachedAsked + s.backendAsked + s.cardsRequested + s.cardsRead, 0);
    EXPECT_EQ(e.m->title(), "Собеседник");
}

TEST_F(Lookup, AnOutgoingCallToAnUnnamedRoomLooksTheCalleeUp)
{
    s.backend = {{"bob", "Боб"}};
    e.replies["callStart"] = {QJsonObject{{"call", "c1"}, {"ticket", "t1"}, {"members", QJsonArray{"alice", "bob"}}},
                              200};
    e.m->start("room-1", "", false, 2);
    EXPECT_EQ(e.m->title(), "Боб");
}

} // namespace
} // namespace dunmar::calls

namespace dunmar::calls {
namespace {

TEST(MissedTap, AStaleTapOpensTheRoomAndWritesOneEntry)
{
    ScopedVirtualClock clock;
    test::Engine e(true);
    QStringList opened;
    e.m->openRoom = [&](const QString &room) { opened << room; };
    const auto ticket = test::ticketFor("c9", {"bob", "alice"}, clock->now().addSecs(-61), QStringLiteral("room-9"));
    const auto entries = [] {
        int n = 0;
        for (const auto &entry : CallLog::shared()->entries())
            n += entry.callID == QStringLiteral("c9");
        return n;
    };
    e.m->noteMissedCall("c9", ticket, false);
    e.m->noteMissedCall("c9", ticket, false);
    EXPECT_EQ(opened, QStringList({"room-9", "room-9"}));
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(e.kind(), CallPhase::Kind::Idle);
}

} // namespace
} // namespace dunmar::calls
