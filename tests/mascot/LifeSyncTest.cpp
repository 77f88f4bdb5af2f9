#include "mascot/LifeHooks.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotLook.h"

#include "cloud/CloudTestSupport.h"
#include "platform/Log.h"
#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace dunmar {
namespace {

// Two devices of one account: each its own mascot over its own settings,
// both clients signed in to the same account of the test back end.
class LifeSyncTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(11, 0), QTimeZone::utc()));
        me = registered();
        other = makeClient();
        here = std::make_unique<MascotLife>(&hereSettings);
        there = std::make_unique<MascotLife>(&thereSettings);
        here->setCloud(cloud.get());
        there->setCloud(other.get());
        platform::setLogSink([this](const QString &line) {
            if (line.startsWith(QLatin1String("mascot:")))
                ++diagnostics;
        });
    }
    void TearDown() override { platform::setLogSink({}); }

    void waitForCount(const QString &op, int n)
    {
        EXPECT_TRUE(test::waitFor([&] { return backend.count(op) >= n; }, 30'000)) << op.toStdString();
        EXPECT_EQ(backend.count(op), n) << op.toStdString();
    }
    qint64 nowMs() { return clock->now().toMSecsSinceEpoch(); }
    // What the back end holds for the account, as "statusSet" would leave it.
    void remoteAway(const QJsonValue &until, const QString &reason = QStringLiteral("coffee"))
    {
        backend.accounts[me].card.insert(QStringLiteral("away"),
                                         QJsonObject{{QStringLiteral("reason"), reason}, {QStringLiteral("until"), until}});
    }
    void remoteBack() { backend.accounts[me].card.remove(QStringLiteral("away")); }
    // Without moving the clock, so that "now" stays where the case put it.
    void sync(MascotLife &life) { test::settleWith(life.syncAway(), [] {}); }

    test::ScopedHome lifeHome;
    SettingsSuite hereSettings{QStringLiteral("here"), lifeHome.path() + QStringLiteral("/here.json")};
    SettingsSuite thereSettings{QStringLiteral("there"), lifeHome.path() + QStringLiteral("/there.json")};
    QString me;
    std::unique_ptr<DunmarCloud> other;
    std::unique_ptr<MascotLife> here;
    std::unique_ptr<MascotLife> there;
    int diagnostics = 0;
};

TEST_F(LifeSyncTest, ABreakStartedOnOneDeviceReachesTheOtherAndEndsThere)
{
    ASSERT_EQ(other->account(), cloud->account());
    here->takeBreak(30);
    waitForCount(QStringLiteral("statusSet"), 1);

    sync(*there);
    ASSERT_TRUE(there->onCoffeeBreak());
    EXPECT_EQ(there->awayUntil(), here->awayUntil());
    EXPECT_EQ(there->awayReason(), MascotLife::Away::coffee);
    // The same end again changes nothing.
    int changes = 0;
    QObject::connect(there.get(), &MascotLife::awayChanged, [&] { ++changes; });
    sync(*there);
    EXPECT_EQ(changes, 0);

    here->endBreak();
    waitForCount(QStringLiteral("statusSet"), 2);
    EXPECT_TRUE(QJsonDocument::fromJson(backend.last(QStringLiteral("statusSet"))->body).object().value("reason").isNull());
    thereSettings.setValue(MascotLife::awayUntilKey, here->localAwayChange().toMSecsSinceEpoch());
    sync(*there);
    EXPECT_FALSE(there->isAway());
    EXPECT_EQ(changes, 1);
    // Ended elsewhere: no greeting, and the stored end goes.
    EXPECT_EQ(there->lineText(), QString());
    EXPECT_FALSE(thereSettings.contains(MascotLife::awayUntilKey));
    EXPECT_EQ(diagnostics, 0);
}

TEST_F(LifeSyncTest, AChangeOnThisDeviceWithinAMinuteWins)
{
    there->takeBreak(15);
    waitForCount(QStringLiteral("statusSet"), 1);
    remoteBack(); // as if the other device had ended it at once
    clock->advance(60'000);
    sync(*there);
    EXPECT_TRUE(there->onCoffeeBreak());
    clock->advance(1);
    sync(*there);
    EXPECT_FALSE(there->isAway());
    EXPECT_FALSE(thereSettings.contains(MascotLife::awayUntilKey));
}

TEST_F(LifeSyncTest, SleepIsLocalAndNeverTouchedBySync)
{
    there->setAway(MascotLife::Away::sleep, clock->now().addSecs(3600));
    clock->advance(61'000);
    remoteAway(nowMs() + 10 * 60'000);
    sync(*there);
    EXPECT_EQ(there->awayReason(), MascotLife::Away::sleep);
    remoteBack();
    sync(*there);
    EXPECT_EQ(there->awayReason(), MascotLife::Away::sleep);
    EXPECT_EQ(backend.count(QStringLiteral("statusSet")), 0);
}

TEST_F(LifeSyncTest, AnEndTooFarAheadOrNotANumberChangesNothing)
{
    const qint64 limit = MascotLife::remoteAwayLimitMs;
    const struct {
        QJsonValue until;
        bool away;
        int logged;
    } cases[] = {
        {QJsonValue(double(QDateTime(QDate(3000, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch())), false, 1},
        {QJsonValue(1e300), false, 1},
        {QJsonValue(QStringLiteral("NaN")), false, 1},
        {QJsonValue(double(limit + 1)), false, 1},   // from now: set below
        {QJsonValue(double(limit)), true, 0},        // 250 minutes
        {QJsonValue(double(30 * 60'000)), true, 0},  // half an hour
        {QJsonValue(double(-1)), false, 0},          // a moment ago: no break
        {QJsonValue(double(0)), false, 0},           // now: no break
    };
    for (const auto &c : cases) {
        there = std::make_unique<MascotLife>(&thereSettings);
        there->setCloud(other.get());
        const bool relative = c.until.isDouble() && std::abs(c.until.toDouble()) <= double(limit + 1);
        const QJsonValue until = relative ? QJsonValue(double(nowMs()) + c.until.toDouble()) : c.until;
        remoteAway(until);
        diagnostics = 0;
        sync(*there);
        EXPECT_EQ(there->isAway(), c.away) << QJsonDocument(QJsonArray{until}).toJson().toStdString();
        EXPECT_EQ(diagnostics, c.logged) << QJsonDocument(QJsonArray{until}).toJson().toStdString();
        if (c.away)
            EXPECT_EQ(there->awayUntil()->toMSecsSinceEpoch(), qint64(until.toDouble()));
    }

    // A local break stays when the reply's end is refused, and ends for a past one.
    there->takeBreak(20);
    waitForCount(QStringLiteral("statusSet"), 1);
    clock->advance(61'000);
    remoteAway(1e300);
    sync(*there);
    EXPECT_TRUE(there->onCoffeeBreak());
    remoteAway(double(nowMs() - 1000));
    sync(*there);
    EXPECT_FALSE(there->isAway());
}

TEST_F(LifeSyncTest, FailedOrOversizedRepliesChangeNothing)
{
    remoteAway(double(nowMs() + 20 * 60'000));
    sync(*there);
    ASSERT_TRUE(there->onCoffeeBreak());
    remoteBack();
    const std::function<void()> faults[] = {
        [this] { backend.failNext(500, 3); }, // every attempt of the client
        [this] { backend.failNext(404); },
        [this] { backend.hugeNext(); },
    };
    for (const auto &fault : faults) {
        fault();
        settle(there->syncAway()); // the client's retries wait on the clock
        EXPECT_TRUE(there->onCoffeeBreak());
    }
    sync(*there);
    EXPECT_FALSE(there->isAway());

    // A reply that is no JSON reaches the mascot as an empty one, which says
    // no break; the next poll brings the account's break back.
    remoteAway(double(nowMs() + 20 * 60'000));
    sync(*there);
    ASSERT_TRUE(there->onCoffeeBreak());
    backend.malformNext();
    sync(*there);
    EXPECT_FALSE(there->isAway());
    sync(*there);
    EXPECT_TRUE(there->onCoffeeBreak());
}

TEST_F(LifeSyncTest, TheClockPollsAtMostOnceAMinuteAndNotWhenHidden)
{
    there->tick();
    waitForCount(QStringLiteral("statusGet"), 1);
    clock->advance(30'000);
    there->tick(); // 30 s: not yet
    clock->advance(30'000);
    there->tick(); // 60 s
    waitForCount(QStringLiteral("statusGet"), 2);
    settle(other->call(QStringLiteral("statusGet")));
    EXPECT_EQ(backend.count(QStringLiteral("statusGet")), 3);

    thereSettings.setValue(QString::fromLatin1(mascot::styleKey), QStringLiteral("none"));
    clock->advance(60'000);
    there->tick();
    settle(other->call(QStringLiteral("statusGet")));
    EXPECT_EQ(backend.count(QStringLiteral("statusGet")), 4);

    // Without an account nothing is asked.
    MascotLife alone(&hereSettings);
    settle(alone.syncAway());
    EXPECT_EQ(backend.count(QStringLiteral("statusGet")), 4);
}

// The wall clock may run a little behind the timer: a tick that reads just
// short of the minute still polls, and the one after it does not.
TEST_F(LifeSyncTest, EveryOtherTickPollsWhenTheWallClockLagsTheTimer)
{
    there->tick();
    waitForCount(QStringLiteral("statusGet"), 1);
    for (int poll = 2; poll <= 4; ++poll) {
        clock->advance(29'990);
        there->tick();
        clock->advance(29'990);
        there->tick();
        waitForCount(QStringLiteral("statusGet"), poll);
    }
    settle(other->call(QStringLiteral("statusGet")));
    EXPECT_EQ(backend.count(QStringLiteral("statusGet")), 5);
}

TEST_F(LifeSyncTest, ABreakIsSentWithItsEndAndTheReturnWithout)
{
    int cards = 0;
    LifeHooks hooks;
    hooks.refreshOwnCard = [&] { ++cards; };
    here->setHooks(hooks);
    here->takeBreak(45);
    waitForCount(QStringLiteral("statusSet"), 1);
    const QJsonObject sent = QJsonDocument::fromJson(backend.last(QStringLiteral("statusSet"))->body).object();
    EXPECT_EQ(sent.value("reason"), QStringLiteral("coffee"));
    EXPECT_EQ(qint64(sent.value("until").toDouble()), nowMs() + 45 * 60'000);
    EXPECT_TRUE(test::waitFor([&] { return cards == 1; }));
    here->endBreak();
    waitForCount(QStringLiteral("statusSet"), 2);
    const QJsonObject back = QJsonDocument::fromJson(backend.last(QStringLiteral("statusSet"))->body).object();
    EXPECT_TRUE(back.value("reason").isNull());
    EXPECT_FALSE(back.contains("until"));
    EXPECT_TRUE(test::waitFor([&] { return cards == 2; }));
}

// Replies of every shape: what comes out as a break always ends after now
// and within the bound.
TEST(LifeSyncRandom, RemoteBreaksStayWithinTheBound)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(11, 0), QTimeZone::utc());
    const double nowMs = double(now.toMSecsSinceEpoch());
    const QJsonObject valid[] = {
        QJsonObject{{"status", QJsonObject{{"reason", "coffee"}, {"until", nowMs + 30 * 60'000}}}},
        QJsonObject{{"status", QJsonObject{{"reason", "coffee"}, {"until", nowMs + 240 * 60'000}}}},
        QJsonObject{{"status", QJsonObject{{"reason", "coffee"}, {"until", nowMs + 1000}}}, {"extra", 1}},
    };
    test::Mutator mutator(20261228);
    test::ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        const QJsonValue mutated = mutator.mutate(valid[i % 3], 1 + mutator.below(2));
        const std::optional<QJsonObject> reply =
            mutated.isObject() ? std::optional<QJsonObject>(mutated.toObject()) : std::nullopt;
        const RemoteAway away = MascotLife::readRemoteAway(reply, now);
        if (away.kind == RemoteAway::Kind::coffee) {
            EXPECT_GT(away.until, now);
            EXPECT_LE(double(away.until.toMSecsSinceEpoch()), nowMs + double(MascotLife::remoteAwayLimitMs));
            const QJsonObject status = reply->value("status").toObject();
            EXPECT_EQ(status.value("reason"), QStringLiteral("coffee"));
            EXPECT_TRUE(status.value("until").isDouble());
        }
        if (away.kind == RemoteAway::Kind::refused)
            EXPECT_FALSE(away.why.isEmpty());
        reach.count(away.kind == RemoteAway::Kind::coffee);
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_TRUE(reach.atLeast(25)) << reach.reached << " of " << reach.tried;

    // Values no JSON text carries, straight in.
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        const QJsonObject reply{{"status", QJsonObject{{"reason", "coffee"}, {"until", v}}}};
        EXPECT_NE(MascotLife::readRemoteAway(reply, now).kind, RemoteAway::Kind::coffee) << v;
    }
    // A missing end is no break, as is another reason.
    EXPECT_EQ(MascotLife::readRemoteAway(QJsonObject{{"status", QJsonObject{{"reason", "coffee"}}}}, now).kind,
              RemoteAway::Kind::none);
    EXPECT_EQ(MascotLife::readRemoteAway(
                  QJsonObject{{"status", QJsonObject{{"reason", "lunch"}, {"until", nowMs + 60'000}}}}, now)
                  .kind,
              RemoteAway::Kind::none);
}

} // namespace
} // namespace dunmar
