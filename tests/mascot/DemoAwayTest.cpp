#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"

#include "cloud/CloudTestSupport.h"
#include "cloud/SecondClient.h"


namespace dunmar {
namespace {

// The demo against the test back end on loopback: nothing about the away
// state travels while it plays, whatever its scenes do.
class DemoAwayTest : public test::CloudFixture
{
protected:
    int awayOperations() const
    {
        return backend.count(QStringLiteral("statusSet")) + backend.count(QStringLiteral("statusGet"));
    }
    // Lets the network answer for a while of real time.
    void pump(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

TEST_F(DemoAwayTest, AWholeDemoSendsAndTakesNothingOfTheAwayState)
{
    const QString me = registered();
    test::SecondClient colleague(backend, home.path());
    settle(colleague.cloud->registerDevice());

    MascotJokeWriter writer(settings());
    MascotLife life(settings());
    life.setWriter(&writer);
    life.setCloud(cloud.get());
    MascotStage stage;
    stage.setLife(&life);
    stage.setWriter(&writer);
    life.setStage(&stage);
    LifeHooks hooks;
    hooks.openDesk = [&](const QString &desk) {
        if (desk == QLatin1String("messages") && life.offering()) {
            life.setOffering(false);
            life.walkCupOver();
        }
    };
    life.setHooks(hooks);

    // The ordinary clock asks the account's break on its first tick.
    life.start();
    clock->advance(MascotLife::tickMs);
    for (int i = 0; i < 200 && backend.count(QStringLiteral("statusGet")) == 0; ++i)
        pump(10);
    ASSERT_EQ(backend.count(QStringLiteral("statusGet")), 1);
    life.dismiss(); // the morning's question
    const int before = awayOperations();
    const auto cardBefore = settle(colleague.cloud->profiles({me})).value(me).awayUntil;

    life.playDemo();
    ASSERT_TRUE(life.demoRunning());
    int refused = 0;
    int sleeps = 0;
    int breaks = 0;
    QObject::connect(&life, &MascotLife::awayChanged, &life, [&] {
        sleeps += life.awayReason() == MascotLife::Away::sleep && life.isAway();
        breaks += life.onCoffeeBreak();
    });
    for (int step = 0; life.demoRunning() && step < 20'000; ++step) {
        clock->advance(100);
        if (step % 10 == 0) {
            QCoreApplication::processEvents();
            // A break from outside the mascot is refused while a demo plays.
            if (!life.isAway()) {
                life.takeBreak(30);
                refused += !life.isAway();
            }
        }
    }
    ASSERT_FALSE(life.demoRunning());
    pump(200);
    EXPECT_EQ(awayOperations(), before);
    EXPECT_GT(refused, 100);
    EXPECT_EQ(sleeps, 1);  // the night's 12 s
    EXPECT_EQ(breaks, 2);  // the two coffee scenes' 25 s
    EXPECT_EQ(settle(colleague.cloud->profiles({me})).value(me).awayUntil, cardBefore);
    EXPECT_FALSE(cardBefore);
}

} // namespace
} // namespace dunmar
