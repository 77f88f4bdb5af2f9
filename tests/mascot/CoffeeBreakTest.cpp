#include "mascot/MascotLife.h"

#include "cloud/CloudTestSupport.h"
#include "cloud/SecondClient.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace dunmar {
namespace {

class CoffeeBreakTest : public test::CloudFixture
{
protected:
    // Lets the network answer until the back end has seen n "statusSet".
    void waitForStatus(int n)
    {
        QElapsedTimer real;
        real.start();
        while (backend.count(QStringLiteral("statusSet")) < n && real.elapsed() < 30'000) {
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(backend.count(QStringLiteral("statusSet")), n);
    }
    QJsonObject lastStatus() const
    {
        const auto *r = backend.last(QStringLiteral("statusSet"));
        return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject{};
    }
    qint64 nowMs() { return clock->now().toMSecsSinceEpoch(); }
};

TEST_F(CoffeeBreakTest, MinutesAreClampedAndTheBreakIsKeptOnTheDevice)
{
    MascotLife life(settings());
    life.setCloud(cloud.get()); // no account yet: nothing announced
    const struct {
        int asked;
        qint64 minutes;
    } cases[] = {{15, 15}, {0, 1}, {-5, 1}, {240, 240}, {241, 240}, {10'000, 240}};
    for (const auto &c : cases) {
        life.takeBreak(c.asked);
        ASSERT_TRUE(life.onCoffeeBreak()) << c.asked;
        EXPECT_EQ(life.awayUntil()->toMSecsSinceEpoch(), nowMs() + c.minutes * 60'000) << c.asked;
        EXPECT_EQ(settings()->numberValue(MascotLife::awayUntilKey), double(nowMs() + c.minutes * 60'000));
        EXPECT_EQ(settings()->stringValue(MascotLife::awayReasonKey), QStringLiteral("coffee"));
    }
    EXPECT_EQ(life.localAwayChange(), clock->now());
    EXPECT_EQ(backend.count(QStringLiteral("statusSet")), 0);

    // Another start over the same settings finds the break.
    MascotLife again(settings());
    EXPECT_TRUE(again.onCoffeeBreak());
    EXPECT_EQ(again.awayUntil(), life.awayUntil());

    life.endBreak();
    EXPECT_FALSE(life.onCoffeeBreak());
    EXPECT_FALSE(life.awayUntil());
    EXPECT_FALSE(settings()->contains(MascotLife::awayUntilKey));
    EXPECT_FALSE(settings()->contains(MascotLife::awayReasonKey));
}

TEST_F(CoffeeBreakTest, TheBreakIsAnnouncedAndSeenByAColleague)
{
    const QString me = registered();
    test::SecondClient colleague(backend, home.path());
    settle(colleague.cloud->registerDevice());

    MascotLife life(settings());
    life.setCloud(cloud.get());
    life.takeBreak(30);
    waitForStatus(1);
    EXPECT_EQ(lastStatus().value("reason"), QStringLiteral("coffee"));
    EXPECT_EQ(qint64(lastStatus().value("until").toDouble()), nowMs() + 30 * 60'000);
    auto cards = settle(colleague.cloud->profiles({me}));
    EXPECT_EQ(cards.value(me).awayUntil, life.awayUntil());

    life.endBreak();
    waitForStatus(2);
    EXPECT_TRUE(lastStatus().value("reason").isNull());
    EXPECT_FALSE(lastStatus().contains("until"));
    cards = settle(colleague.cloud->profiles({me}));
    EXPECT_FALSE(cards.value(me).awayUntil);

    // Not on a break: ending sends nothing.
    life.endBreak();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(backend.count(QStringLiteral("statusSet")), 2);
}

TEST_F(CoffeeBreakTest, ABreakRunsOutAndAnotherAwayIsNoCoffeeBreak)
{
    MascotLife life(settings());
    int changes = 0;
    QObject::connect(&life, &MascotLife::awayChanged, [&] { ++changes; });
    life.takeBreak(15);
    clock->advance(14 * 60'000);
    EXPECT_TRUE(life.onCoffeeBreak());
    clock->advance(60'000);
    EXPECT_FALSE(life.onCoffeeBreak());
    EXPECT_FALSE(settings()->contains(MascotLife::awayUntilKey));
    EXPECT_EQ(changes, 2);

    // A stored break that ended while the program was closed is dropped.
    settings()->setValue(MascotLife::awayUntilKey, nowMs() - 1);
    settings()->setValue(MascotLife::awayReasonKey, QStringLiteral("coffee"));
    MascotLife later(settings());
    EXPECT_FALSE(later.onCoffeeBreak());
    EXPECT_FALSE(settings()->contains(MascotLife::awayReasonKey));

    life.setAway(MascotLife::Away::sleep, clock->now().addSecs(3600));
    EXPECT_FALSE(life.onCoffeeBreak());
    life.endBreak();
    EXPECT_EQ(life.awayReason(), MascotLife::Away::sleep);
}

} // namespace
} // namespace dunmar
