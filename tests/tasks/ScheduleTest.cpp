#include "TaskTestSupport.h"

#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/DeadlineNudges.h"
#include "tasks/WorkSchedule.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;
using test::local;

namespace {

class ScheduleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NotificationCenter::setShared(nullptr);
        settings = std::make_unique<SettingsSuite>("standard", QDir(home.path()).filePath("standard.json"));
    }
    RecordingNotificationCenter &center() { return static_cast<RecordingNotificationCenter &>(NotificationCenter::shared()); }
    QStringList pendingIds()
    {
        QStringList ids;
        for (const auto &r : center().pending())
            ids << r.identifier;
        ids.sort();
        return ids;
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::unique_ptr<SettingsSuite> settings;
};

TaskItem shared(const QString &code, const QDateTime &due)
{
    TaskItem t = test::makeTask("Сдать смету");
    t.shareCode = code;
    t.dueDate = due;
    t.source = TaskItem::Source::Delegated;
    return t;
}

} // namespace

TEST_F(ScheduleTest, NudgesOfHandedOverTasks)
{
    clock->setNow(local(2026, 12, 16, 10));
    settings->setValue(DeadlineNudges::sendersKey, QVariantMap{{"A1", "Мария"}, {"B2", ""}, {"GONE", "Пётр"}});
    TaskItem a = shared("A1", local(2026, 12, 18, 12));
    TaskItem b = shared("B2", local(2026, 12, 16, 15)); // today after 09:30: nothing left
    TaskItem mine = shared("C3", local(2026, 12, 18)); // no sender recorded
    TaskItem done = shared("GONE", local(2026, 12, 20));
    done.done = true;
    DeadlineNudges::reschedule({a, b, mine, done}, true, settings.get());
    DeadlineNudges::reschedule({a, b, mine, done}, true, settings.get());
    EXPECT_EQ(pendingIds(), QStringList({"nudge-A1-day", "nudge-A1-eve"}));
    for (const auto &r : center().pending()) {
        if (r.identifier.endsWith("eve")) {
            EXPECT_EQ(r.fireDate, local(2026, 12, 17, 17));
            EXPECT_EQ(r.title, "Завтра срок · от Мария");
        } else {
            EXPECT_EQ(r.fireDate, local(2026, 12, 18, 9, 30));
            EXPECT_EQ(r.title, "Сегодня срок · от Мария");
        }
        EXPECT_EQ(r.body, "Сдать смету");
        EXPECT_EQ(r.userInfo.value("open").toString(), "today");
    }
    EXPECT_EQ(settings->mapValue(DeadlineNudges::sendersKey)->keys(), QStringList({"A1", "B2"}));

    DeadlineNudges::schedule("B2", "x", "", local(2026, 12, 18));
    EXPECT_EQ(pendingIds().size(), 4);
    for (const auto &r : center().pending()) {
        if (r.identifier == "nudge-B2-day")
            EXPECT_EQ(r.title, "Сегодня срок");
    }
    DeadlineNudges::cancel("B2");
    EXPECT_EQ(pendingIds().size(), 2);
    DeadlineNudges::reschedule({a}, false, settings.get());
    EXPECT_TRUE(pendingIds().isEmpty());
}

TEST_F(ScheduleTest, EveNudgeKeepsLocalTimeAcrossDaylightSaving)
{
    const QTimeZone berlin("Europe/Berlin");
    clock->setTimeZone(berlin);
    clock->setNow(QDateTime(QDate(2026, 3, 27), QTime(10, 0), berlin));
    DeadlineNudges::schedule("X", "t", "", QDateTime(QDate(2026, 3, 30), QTime(12, 0), berlin));
    for (const auto &r : center().pending()) {
        if (r.identifier == "nudge-X-eve")
            EXPECT_EQ(r.fireDate, QDateTime(QDate(2026, 3, 29), QTime(17, 0), berlin));
    }
    EXPECT_EQ(center().pending().size(), 2);
}

TEST_F(ScheduleTest, LoadApplyAndPush)
{
    WorkScheduleStore store(settings.get());
    EXPECT_EQ(store.schedule(), WorkSchedule::defaults());
    int pushes = 0, briefs = 0;
    QString account;
    store.account = [&] { return account; };
    store.scheduleMorningBrief = [&] { ++briefs; };
    store.pushHours = [&](const QJsonObject &hours, auto done) {
        ++pushes;
        EXPECT_EQ(hours.value("s").toInt(), 600);
        done(QJsonObject{{"account", account}});
    };
    store.pushIfChanged(); // never chosen: not published
    EXPECT_EQ(pushes, 0);

    account = "ACC";
    store.apply({2, 3, 4, 5, 6}, 540, 1080); // the default, but saved now
    EXPECT_TRUE(settings->contains("workSchedule"));
    store.apply({2, 3, 4, 5, 6}, 600, 1080);
    clock->advance(1000);
    store.apply({2, 3, 4, 5, 6}, 600, 1080); // unchanged: nothing
    clock->advance(1000);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(briefs, 2);
    store.pushIfChanged();
    EXPECT_EQ(pushes, 1); // confirmed already
    account = "OTHER";
    store.pushIfChanged();
    EXPECT_EQ(pushes, 2);

    WorkScheduleStore again(settings.get());
    EXPECT_EQ(again.schedule().start, 600);
    for (const QVariantMap &bad : {QVariantMap{{"d", QVariantList{}}, {"s", 1}, {"e", 2}, {"tz", "UTC"}},
                                   QVariantMap{{"d", QVariantList{0, 2}}, {"s", 1}, {"e", 2}, {"tz", "UTC"}},
                                   QVariantMap{{"d", QVariantList{2}}, {"s", 1440}, {"e", 2}, {"tz", "UTC"}}}) {
        settings->setValue("workSchedule", bad);
        EXPECT_EQ(WorkSchedule::load(settings.get()), WorkSchedule::defaults());
    }
}

TEST_F(ScheduleTest, Texts)
{
    const std::vector<std::pair<QSet<int>, QString>> days = {
        {{2, 3, 4, 5, 6}, "пн–пт"},         {{2, 3}, "пн, вт"}, {{2, 4, 5, 6}, "пн, ср–пт"},
        {{7, 1}, "сб, вс"},                 {{2, 3, 4, 6, 7, 1}, "пн–ср, пт–вс"},
        {{1, 2, 3, 4, 5, 6, 7}, "каждый день"}, {{}, ""}};
    for (const auto &[set, text] : days)
        EXPECT_EQ(WorkSchedule::daysText(set), text);
    EXPECT_EQ(WorkSchedule::clockText(0, false), "0:00");
    EXPECT_EQ(WorkSchedule::clockText(0, true), QStringLiteral("12\u00A0AM"));
    EXPECT_EQ(WorkSchedule::clockText(750, false), "12:30");
    EXPECT_EQ(WorkSchedule::clockText(750, true), QStringLiteral("12:30\u00A0PM"));
    EXPECT_EQ(WorkSchedule::clockText(540, true), QStringLiteral("9\u00A0AM"));
    EXPECT_EQ(WorkSchedule::weekdayShort(2, true), "Mon");
    EXPECT_EQ(WorkSchedule::preset({2, 4}), WorkSchedule::Preset::Custom);
    EXPECT_EQ(WorkSchedule::preset({1, 2, 3, 4, 5, 6, 7}), WorkSchedule::Preset::EveryDay);

    const std::vector<std::pair<qint64, QString>> tasks = {{1, "задача"}, {2, "задачи"}, {5, "задач"}, {11, "задач"},
                                                           {12, "задач"}, {21, "задача"}, {22, "задачи"}, {111, "задач"},
                                                           {0, "задач"}, {-1, "задач"}};
    for (const auto &[n, word] : tasks)
        EXPECT_EQ(pluralTasks(n), word) << n;
    EXPECT_EQ(pluralDays(3), "дня");
    EXPECT_EQ(priorityWord(TaskItem::Priority::Later), "потом");

    WorkSchedule s = WorkSchedule::defaults();
    s.timeZone = "Asia/Tokyo";
    clock->setNow(QDateTime(QDate(2026, 12, 18), QTime(20, 0), QTimeZone("Europe/Moscow"))); // Friday evening
    EXPECT_FALSE(s.isWorkDay(clock->now())); // already Saturday in Tokyo
    EXPECT_FALSE(WorkSchedule::zoneNote("UTC"));
    EXPECT_TRUE(WorkSchedule::zoneNote("Asia/Tokyo"));
    EXPECT_FALSE(WorkSchedule::zoneNote("Nowhere/City"));
}
