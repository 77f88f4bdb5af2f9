#include "model/AppModel.h"
#include "briefings/progress/DoneDays.h"
#include "model/WidgetSnapshot.h"

#include "platform/Clock.h"
#include "tasks/TaskStore.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

WidgetSnapshot sample()
{
    WidgetSnapshot s;
    s.done = 2;
    s.total = 5;
    s.today = {{true, "09:00", 0xFF9500, "Позвонить"}, {false, "", 0x9184D9, "Отчёт"}};
    s.planTitle = "Планёрка";
    s.planNext = "Свести бюджет";
    s.planPercent = 33;
    s.tasks = {{"1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "Отчёт", "просрочено", true, true}};
    s.tasksOpen = 4;
    s.plans = {{"1B4E28BA-2FA1-11D2-883F-0016D3CCA428", "Планёрка", 33, "Свести бюджет", "ср, 16 дек., 9:00"}};
    s.streak = 3;
    s.delegationsOpen = 1;
    return s;
}

class WidgetTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
};

} // namespace

TEST(WidgetSnapshot, JsonCarriesEveryKeyAndComesBack)
{
    const QJsonObject o = sample().toJson();
    EXPECT_EQ(o.keys().size(), 20);
    EXPECT_EQ(o.value("today").toArray()[0].toObject().keys(), QStringList({"color", "isReminder", "lead", "title"}));
    EXPECT_EQ(o.value("today").toArray()[0].toObject().value("color").toInteger(), 0xFF9500);
    EXPECT_EQ(WidgetSnapshot::fromJson(o), sample());
    EXPECT_EQ(WidgetSnapshot::fromJson(WidgetSnapshot::empty().toJson()), WidgetSnapshot::empty());
}

TEST(WidgetSnapshot, AMissingKeyOrAWrongTypeDoesNotDecode)
{
    struct Case {
        const char *what;
        std::function<void(QJsonObject &)> spoil;
    } cases[] = {
        {"missing key", [](QJsonObject &o) { o.remove("delegationsLate"); }},
        {"text for a count", [](QJsonObject &o) { o.insert("done", "2"); }},
        {"fraction for a count", [](QJsonObject &o) { o.insert("done", 2.5); }},
        {"number for a text", [](QJsonObject &o) { o.insert("planTitle", 1); }},
        {"object for a list", [](QJsonObject &o) { o.insert("tasks", QJsonObject()); }},
        {"row without a colour",
         [](QJsonObject &o) {
             QJsonArray a = o.value("today").toArray();
             QJsonObject r = a[0].toObject();
             r.remove("color");
             a[0] = r;
             o.insert("today", a);
         }},
        {"negative colour",
         [](QJsonObject &o) {
             QJsonArray a = o.value("today").toArray();
             QJsonObject r = a[0].toObject();
             r.insert("color", -1);
             a[0] = r;
             o.insert("today", a);
         }},
        {"text for a flag",
         [](QJsonObject &o) {
             QJsonArray a = o.value("tasks").toArray();
             QJsonObject r = a[0].toObject();
             r.insert("late", "true");
             a[0] = r;
             o.insert("tasks", a);
         }},
    };
    for (const Case &c : cases) {
        QJsonObject o = sample().toJson();
        c.spoil(o);
        EXPECT_FALSE(WidgetSnapshot::fromJson(o).has_value()) << c.what;
    }
}

TEST_F(WidgetTest, SaveAndLoadThroughTheGroupSuite)
{
    EXPECT_EQ(WidgetSnapshot::load(&group), WidgetSnapshot::empty());
    WidgetSnapshot::save(sample(), &group);
    EXPECT_TRUE(group.dataValue("widgetSnapshot").has_value());
    EXPECT_EQ(WidgetSnapshot::load(&group), sample());
    group.setValue("widgetSnapshot", QByteArray("{\"done\": 1}"));
    EXPECT_EQ(WidgetSnapshot::load(&group), WidgetSnapshot::empty());
    group.setValue("widgetSnapshot", QByteArray("not json"));
    EXPECT_EQ(WidgetSnapshot::load(&group), WidgetSnapshot::empty());
}

TEST(WidgetSnapshot, TheInboxIsTheGroupFoldersInbox)
{
    test::ScopedHome home;
    SettingsSuite::resetShared();
    // The group folder is the one that holds the shared group suite's file.
    EXPECT_EQ(appGroupInboxURL(), home.path() + "/data/Dunmar/group.ru.talvek.dunmar/Inbox");
    EXPECT_EQ(appGroupInboxURL(), QFileInfo(SettingsSuite::group()->filePath()).dir().filePath("Inbox"));
    SettingsSuite::resetShared();
}

TEST(Streak, CountsDaysEndingTodayOrYesterday)
{
    ScopedVirtualClock clock;
    const QDateTime today(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc());
    struct Case {
        QSet<QString> days;
        int streak;
    } cases[] = {
        {{}, 0},
        {{"2026-12-16"}, 1},
        {{"2026-12-15", "2026-12-14"}, 2},
        {{"2026-12-16", "2026-12-15", "2026-12-13"}, 2},
        {{"2026-12-14"}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(currentStreak(today, c.days), c.streak) << QStringList(c.days.values()).join(",").toStdString();
}

TEST_F(WidgetTest, AnUnchangedSnapshotIsWrittenOnce)
{
    standard.setValue("onboarded", true);
    standard.setValue("doneDays", QStringList{"2026-12-16", "2026-12-15"});
    AppModel m(&standard, &group);
    QSignalSpy writes(&group, &SettingsSuite::valueChanged);
    m.updateWidgetSnapshot();
    m.updateWidgetSnapshot();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(WidgetSnapshot::load(&group).streak, 2);
}

// Even with nothing at all the ten awards are there to reach, so the first
// refresh writes; the next one finds it unchanged.
TEST_F(WidgetTest, TheFirstSnapshotCarriesTheAwardsStillToReach)
{
    AppModel m(&standard, &group);
    QSignalSpy writes(&group, &SettingsSuite::valueChanged);
    m.updateWidgetSnapshot();
    m.updateWidgetSnapshot();
    EXPECT_EQ(writes.count(), 1);
    WidgetSnapshot expected;
    expected.awardsTotal = 10;
    EXPECT_EQ(WidgetSnapshot::load(&group), expected);
}

// Received awards count as done: three days in a row and ten tasks done give
// "first" and "ten"; the best run of 3 reaches neither "week" nor "month".
TEST_F(WidgetTest, TheSnapshotCountsReceivedAwards)
{
    standard.setValue("onboarded", true);
    standard.setValue("doneDays", QStringList{"2026-12-14", "2026-12-15", "2026-12-16"});
    AppModel m(&standard, &group);
    QList<TaskItem> batch;
    for (int i = 0; i < 10; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Дело %1").arg(i);
        t.done = true;
        t.doneAt = clock->now().addDays(-30);
        batch.append(t);
    }
    m.tasks()->add(batch);
    m.updateWidgetSnapshot();
    const WidgetSnapshot s = WidgetSnapshot::load(&group);
    EXPECT_EQ(s.awardsDone, 2);
    EXPECT_EQ(s.awardsTotal, 10);
    EXPECT_EQ(s.streak, 3);
}

TEST_F(WidgetTest, ABurstOfChangesRebuildsOnceASecondAfterTheLast)
{
    standard.setValue("doneDays", QStringList{"2026-12-16"});
    AppModel m(&standard, &group);
    QSignalSpy writes(&group, &SettingsSuite::valueChanged);
    for (int i = 0; i < 10; ++i) {
        m.scheduleWidgetRefresh();
        clock->advance(50);
    }
    clock->advance(949);
    EXPECT_EQ(writes.count(), 0);
    clock->advance(1);
    EXPECT_EQ(writes.count(), 1);
}
