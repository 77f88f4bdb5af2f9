// The messages mascot's laptop sulk, step by step in virtual time.
#include "mascot/DeskLaptop.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <deque>

using namespace dunmar;

namespace {

class DeskLaptopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeskLaptop::setGoneUntil(std::nullopt);
        start = clock->now();
        laptop.setSidePicker([this] {
            const int side = sides.empty() ? 0 : sides.front();
            if (!sides.empty())
                sides.pop_front();
            return side;
        });
    }
    void TearDown() override { DeskLaptop::setGoneUntil(std::nullopt); }

    // Moves the clock to `seconds` after the start.
    void at(double seconds)
    {
        const qint64 ahead = qint64(seconds * 1000 + 0.5) - start.msecsTo(clock->now());
        ASSERT_GE(ahead, 0) << "time runs forward only";
        clock->advance(ahead);
    }
    const DeskLaptop::State &s() const { return laptop.state(); }
    QString line() const { return s().line.value_or(QStringLiteral("<none>")); }

    ScopedVirtualClock clock;
    QDateTime start;
    std::deque<int> sides;
    DeskLaptop laptop;
};

} // namespace

TEST(DeskLaptopLines, PeekAndLeaveLinesByCount)
{
    struct Case { int n; std::optional<QString> line; };
    const Case cases[] = {
        {1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt},
        {4, QStringLiteral("Эй!")}, {5, QStringLiteral("Не мешайте")}, {6, QStringLiteral("Ну хватит…")},
        {7, QStringLiteral("Идите работать!")}, {8, QStringLiteral("Идите работать!")}, {40, QStringLiteral("Идите работать!")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeskLaptop::peekLine(c.n), c.line) << c.n;
    EXPECT_EQ(DeskLaptop::leaveLine(300), QStringLiteral("Всё! Ухожу на 5 минут"));
    EXPECT_EQ(DeskLaptop::leaveLine(15), QStringLiteral("Всё! Ухожу на 0 минут"));
}

TEST_F(DeskLaptopTest, EightClosesBounceThenPeekThenScoldThenLeaveForFiveMinutes)
{
    sides = {1, -1, 0, 1, -1, 0, 1};
    laptop.poke(); // 1 at 0 s: the lid bounces
    EXPECT_TRUE(s().closed);
    EXPECT_FALSE(s().peeking);
    at(0.69);
    EXPECT_TRUE(s().closed);
    at(0.7);
    EXPECT_FALSE(s().closed);

    struct Close { double at; double side; bool angry; QString line; double reopenAt; };
    const Close closes[] = {
        {2, 1, false, QStringLiteral("<none>"), 3.3},
        {4.5, -1, false, QStringLiteral("<none>"), 5.8},
        {7, 0, true, QStringLiteral("Эй!"), 8.9},
        {10, 1, true, QStringLiteral("Не мешайте"), 11.9},
        {13, -1, true, QStringLiteral("Ну хватит…"), 14.9},
        {16, 0, true, QStringLiteral("Идите работать!"), 17.9},
    };
    int n = 1;
    for (const Close &c : closes) {
        ++n;
        at(c.at);
        laptop.poke();
        EXPECT_EQ(s().count, n);
        EXPECT_TRUE(s().closed) << n;
        EXPECT_TRUE(s().peeking) << n;
        EXPECT_EQ(s().side, c.side) << n;
        EXPECT_EQ(s().angry, c.angry) << n;
        EXPECT_EQ(line(), c.line) << n;
        at(c.reopenAt - 0.01);
        EXPECT_TRUE(s().peeking) << n;
        at(c.reopenAt);
        EXPECT_FALSE(s().peeking) << n;
        EXPECT_FALSE(s().closed) << n;
        EXPECT_FALSE(s().angry) << n;
        EXPECT_EQ(s().side, 0) << n;
        EXPECT_EQ(line(), c.line) << n << ": the line stays 0.8 s";
        at(c.reopenAt + 0.8);
        EXPECT_EQ(line(), QStringLiteral("<none>")) << n;
    }

    at(19);
    laptop.poke(); // 8
    EXPECT_EQ(s().count, 8);
    EXPECT_EQ(line(), QStringLiteral("Идите работать!"));
    EXPECT_TRUE(s().angry);
    at(20.9);
    EXPECT_EQ(line(), QStringLiteral("Всё! Ухожу на 5 минут"));
    EXPECT_FALSE(s().peeking);
    EXPECT_TRUE(s().closed);
    EXPECT_TRUE(s().angry);
    EXPECT_EQ(s().count, 0);
    EXPECT_EQ(DeskLaptop::goneUntil(), start.addMSecs(20900 + 300000));
    EXPECT_FALSE(s().gone);
    at(22.89);
    EXPECT_FALSE(s().gone);
    at(22.9);
    EXPECT_TRUE(s().gone);
    EXPECT_FALSE(s().angry);
    EXPECT_EQ(line(), QStringLiteral("<none>"));

    at(30);
    laptop.poke(); // away: nothing counts
    EXPECT_EQ(s().count, 0);
    EXPECT_TRUE(s().gone);

    // The idle loop's looks: back once at most a second of the absence is left.
    at(20.9 + 300 - 1.5);
    laptop.look();
    EXPECT_TRUE(s().gone);
    at(20.9 + 300 - 1);
    laptop.look();
    EXPECT_FALSE(s().gone);
    EXPECT_TRUE(s().closed);
    EXPECT_EQ(DeskLaptop::goneUntil(), std::nullopt);
    at(20.9 + 300 - 1 + 1.09);
    EXPECT_TRUE(s().closed);
    at(20.9 + 300 - 1 + 1.1);
    EXPECT_FALSE(s().closed);
}

TEST_F(DeskLaptopTest, MoreThan25SecondsBetweenClosesStartsTheCountAgain)
{
    struct Case { double gap; int count; bool peeks; };
    const Case cases[] = {{25, 2, true}, {25.001, 1, false}, {26, 1, false}};
    double t = 0;
    for (const Case &c : cases) {
        laptop.poke();
        t += c.gap;
        at(t);
        laptop.poke();
        EXPECT_EQ(s().count, c.count) << c.gap;
        EXPECT_EQ(s().peeking, c.peeks) << c.gap;
        t += 30; // let the sulk end and the run lapse
        at(t);
        EXPECT_FALSE(s().closed);
    }
}

TEST_F(DeskLaptopTest, ACloseDuringAPeekCancelsItsReopening)
{
    sides = {1, -1};
    laptop.poke();
    at(1);
    laptop.poke(); // 2: reopens at 2.3 unless closed again
    EXPECT_EQ(s().side, 1);
    at(2);
    laptop.poke(); // 3: a new side at once, reopening at 3.3
    EXPECT_EQ(s().side, -1);
    at(2.5);
    EXPECT_TRUE(s().peeking);
    EXPECT_TRUE(s().closed);
    at(3.29);
    EXPECT_TRUE(s().peeking);
    at(3.3);
    EXPECT_FALSE(s().peeking);
}

TEST_F(DeskLaptopTest, ACloseDuringTheLeaveLineDoesNotStopTheWalkOff)
{
    for (int i = 0; i < 8; ++i) {
        at(i);
        laptop.poke();
    }
    at(7 + 1.9);
    EXPECT_EQ(line(), QStringLiteral("Всё! Ухожу на 5 минут"));
    at(9.5);
    laptop.poke(); // a new run from 1
    EXPECT_EQ(s().count, 1);
    at(9.5); // the cancelled wait ends at once
    clock->advance(0);
    EXPECT_TRUE(s().gone);
    EXPECT_EQ(line(), QStringLiteral("<none>"));
}

TEST_F(DeskLaptopTest, ACloseDuringTheLastPeekLeavesAtOnce)
{
    for (int i = 0; i < 8; ++i) {
        at(i);
        laptop.poke();
    }
    at(7.5);
    laptop.poke(); // cancels the eighth's peek: it leaves all the same, at once
    clock->advance(0);
    EXPECT_TRUE(s().gone);
    EXPECT_EQ(DeskLaptop::goneUntil(), start.addMSecs(7500 + 300000));
}

TEST_F(DeskLaptopTest, ADemoAbsenceLasts15Seconds)
{
    laptop.setDemoRunning([] { return true; });
    for (int i = 0; i < 8; ++i) {
        at(i);
        laptop.poke();
    }
    at(7 + 1.9);
    EXPECT_EQ(line(), QStringLiteral("Всё! Ухожу на 0 минут"));
    EXPECT_EQ(DeskLaptop::goneUntil(), start.addMSecs(8900 + 15000));
}

TEST_F(DeskLaptopTest, ADeskBuiltDuringAnAbsenceShowsTheEmptyPlaceAtOnce)
{
    DeskLaptop::setGoneUntil(start.addSecs(100));
    DeskLaptop other;
    QList<bool> snaps;
    QObject::connect(&other, &DeskLaptop::changed, [&] { snaps << other.snap(); });
    other.restoreAbsence();
    EXPECT_TRUE(other.state().gone);
    EXPECT_TRUE(other.state().closed);
    ASSERT_FALSE(snaps.isEmpty());
    EXPECT_TRUE(snaps.first());
    EXPECT_FALSE(other.snap());

    DeskLaptop::setGoneUntil(start.addSecs(-1));
    DeskLaptop late;
    late.restoreAbsence();
    EXPECT_FALSE(late.state().gone);
}
