#include "plans/MeetingDisplay.h"
#include "plans/PlansTestSupport.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace dunmar;
namespace md = meetingDisplay;

namespace {

struct DateCase {
    const char *zone;
    QDateTime now;     // wall time in the zone
    QDateTime created; // wall time in the zone
    const char *label;
};

QDateTime at(const char *zone, int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone));
}

} // namespace

// Today and yesterday by calendar day, a weekday within the week (also a
// day ahead), day and month from seven days back; every word capitalised.
TEST(MeetingDisplay, DateLabelAcrossZones)
{
    const DateCase cases[] = {
        // Friday 13 March 2026 in Moscow.
        {"Europe/Moscow", at("Europe/Moscow", 2026, 3, 13, 12, 0), at("Europe/Moscow", 2026, 3, 13, 0, 5), "Сегодня"},
        {"Europe/Moscow", at("Europe/Moscow", 2026, 3, 13, 12, 0), at("Europe/Moscow", 2026, 3, 12, 23, 55), "Вчера"},
        {"Europe/Moscow", at("Europe/Moscow", 2026, 3, 13, 12, 0), at("Europe/Moscow", 2026, 3, 10, 9, 0), "Вт"},
        {"Europe/Moscow", at("Europe/Moscow", 2026, 3, 13, 12, 0), at("Europe/Moscow", 2026, 3, 7, 9, 0), "Сб"},
        {"Europe/Moscow", at("Europe/Moscow", 2026, 3, 13, 12, 0), at("Europe/Moscow", 2026, 3, 6, 23, 59), "6 Мар."},
        {"Europe/Moscow", at("Europe/Moscow", 2026, 3, 13, 12, 0), at("Europe/Moscow", 2026, 3, 14, 8, 0), "Сб"},
        // 02:00 UTC on 13 March is still the evening of the 12th in Los Angeles.
        {"America/Los_Angeles", at("America/Los_Angeles", 2026, 3, 12, 20, 0), QDateTime(QDate(2026, 3, 13), QTime(2, 0), QTimeZone::utc()), "Сегодня"},
        {"America/Los_Angeles", at("America/Los_Angeles", 2026, 3, 13, 20, 0), QDateTime(QDate(2026, 3, 13), QTime(2, 0), QTimeZone::utc()), "Вчера"},
        // Santiago skips 00:00 on 6 September 2026: the day still counts.
        {"America/Santiago", at("America/Santiago", 2026, 9, 6, 12, 0), at("America/Santiago", 2026, 9, 6, 1, 30), "Сегодня"},
        {"America/Santiago", at("America/Santiago", 2026, 9, 7, 12, 0), at("America/Santiago", 2026, 9, 6, 1, 30), "Вчера"},
        {"America/Santiago", at("America/Santiago", 2026, 9, 8, 12, 0), at("America/Santiago", 2026, 9, 6, 1, 30), "Вс"},
    };
    for (const DateCase &c : cases) {
        ScopedVirtualClock clock;
        clock->setTimeZone(QTimeZone(c.zone));
        clock->setNow(c.now);
        Meeting m;
        m.createdAt = c.created;
        EXPECT_EQ(md::dateLabel(m), QString::fromUtf8(c.label)) << c.zone << " " << c.created.toString(Qt::ISODate).toStdString();
    }
}

TEST(MeetingDisplay, KindWord)
{
    Meeting m;
    EXPECT_EQ(m.fallbackTitle(), "Совещание");
    for (const char *source : {"Call", "", "звонок"}) {
        m.source = QString::fromUtf8(source);
        EXPECT_EQ(m.fallbackTitle(), "Совещание") << source;
    }
    m.source = "call";
    EXPECT_EQ(m.fallbackTitle(), "Звонок");
}

TEST(MeetingDisplay, DoneCountNextTaskAndStage)
{
    Meeting m;
    EXPECT_EQ(md::doneTaskCount(m), 0);
    EXPECT_FALSE(md::nextOpenTask(m));
    EXPECT_FALSE(md::currentStage(m));
    m.stages = {test::planStage("A", {test::planTask("a1", true), test::planTask("a2", true)}),
                test::planStage("B", {}),
                test::planStage("C", {test::planTask("c1"), test::planTask("c2", true), test::planTask("c3", true)})};
    EXPECT_EQ(md::doneTaskCount(m), 4);
    ASSERT_TRUE(md::nextOpenTask(m));
    EXPECT_EQ(md::nextOpenTask(m)->title, "c1");
    EXPECT_EQ(md::currentStage(m), 2);
    m.stages[2].tasks[0].done = true;
    EXPECT_FALSE(md::currentStage(m)) << "no open task: no stage is current";
}

TEST(MeetingDisplay, SpeakerShares)
{
    Meeting m;
    EXPECT_EQ(md::speakerShare(m, 0), 0.0);
    m.speakers = {{1, "А", 0}, {2, "Б", 1}};
    EXPECT_EQ(md::speakerShare(m, 1), 0.5) << "no turns: an even split";
    m.turns = {{0, 1, 0, 10, "", {}}, {1, 2, 10, 40, "", {}}, {2, 1, 50, 45, "", {}}};
    EXPECT_DOUBLE_EQ(md::speakerShare(m, 1), 0.25);
    EXPECT_DOUBLE_EQ(md::speakerShare(m, 2), 0.75);
    EXPECT_EQ(md::speakerShare(m, 3), 0.0);
    m.speakers << Speaker{3, "В", 2};
    m.turns = {{0, 1, 5, 5, "", {}}};
    EXPECT_DOUBLE_EQ(md::speakerShare(m, 2), 1.0 / 3.0);
}

TEST(MeetingDisplay, ListOrderAndSegments)
{
    Meeting oldPinned, newer, newest;
    oldPinned.createdAt = QDateTime(QDate(2026, 2, 1), QTime(9, 0), QTimeZone::utc());
    oldPinned.pinned = true;
    newer.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    newest.createdAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    EXPECT_TRUE(md::listOrder(oldPinned, newest));
    EXPECT_TRUE(md::listOrder(newest, newer));
    EXPECT_FALSE(md::listOrder(newer, newer));
    newest.pinned = false;
    EXPECT_TRUE(md::listOrder(oldPinned, newest)) << "pinned false is not pinned";

    // 3 stages, 10 tasks, 5 done: p = 1.5.
    Meeting m;
    QList<PlanTask> tasks;
    for (int i = 0; i < 10; ++i)
        tasks << test::planTask(QString::number(i), i < 5);
    m.stages = {test::planStage("1", tasks.mid(0, 4)), test::planStage("2", tasks.mid(4, 3)), test::planStage("3", tasks.mid(7))};
    EXPECT_EQ(md::segmentFill(m, 0), 1.0);
    EXPECT_EQ(md::segmentFill(m, 1), 0.5);
    EXPECT_EQ(md::segmentFill(m, 2), 0.0);
    Meeting empty;
    empty.stages = {test::planStage("1", {}), test::planStage("2", {})};
    EXPECT_EQ(md::segmentFill(empty, 0), 0.0);
}
