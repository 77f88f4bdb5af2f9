#include "model/AppModel.h"

#include "model/WidgetSnapshot.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/JsonFileWriter.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tasks/DeadlineNudges.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// A model over private suites, its stores in a private data folder, and the
// virtual clock at Wednesday 11 March 2026, 15:00 UTC.
class AppModelWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        events::EventStore::resetShared();
        NotificationCenter::setShared(nullptr);
        clock->setNow(at(11, 15));
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
        // The meeting folder loads in the background; its merge is a change
        // of its own, done before the test's changes.
        ASSERT_TRUE(test::waitFor([&] { return m->meetings()->isLoaded(); }));
        QCoreApplication::sendPostedEvents();
    }
    void TearDown() override
    {
        m.reset();
        events::EventStore::resetShared();
    }

    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::utc());
    }
    static TaskItem task(const QString &title, std::optional<QDateTime> due = {},
                         TaskItem::Priority priority = TaskItem::Priority::Later)
    {
        TaskItem t;
        t.title = title;
        t.dueDate = due;
        t.priority = priority;
        return t;
    }
    int snapshotWrites() const { return int(std::count(writes.cbegin(), writes.cend(), WidgetSnapshot::key)); }
    // Runs queued work and the clock until pred holds.
    bool settle(const std::function<bool()> &pred)
    {
        return test::waitFor([&] {
            clock->advance(300);
            return pred();
        });
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
    QStringList writes;
};

} // namespace

TEST_F(AppModelWiringTest, ABurstOfTaskChangesWritesTheSnapshotOnceASecondAfterTheLast)
{
    QObject::connect(&group, &SettingsSuite::valueChanged, [this](const QString &key) { writes << key; });
    for (int i = 0; i < 10; ++i) {
        m->tasks()->add({task(QStringLiteral("Задача %1").arg(i))});
        clock->advance(50);
    }
    clock->advance(999 - 50);
    EXPECT_EQ(snapshotWrites(), 0);
    clock->advance(1);
    EXPECT_EQ(snapshotWrites(), 1);
    EXPECT_EQ(WidgetSnapshot::load(&group).tasksOpen, 10);

    // A change that the widget does not show writes nothing.
    m->tasks()->togglePin(m->tasks()->tasks().first().id);
    clock->advance(1000);
    EXPECT_EQ(snapshotWrites(), 1);
}

TEST_F(AppModelWiringTest, ReminderChangesRefreshTheWidget)
{
    m->reminders()->requestAccess();
    ASSERT_TRUE(settle([&] { return m->reminders()->loaded(); }));
    m->reminders()->add(QStringLiteral("Позвонить"), ReminderSchedule{at(11, 0), 18 * 60, {}});
    ASSERT_TRUE(settle([&] { return WidgetSnapshot::load(&group).nextReminderTitle == QStringLiteral("Позвонить"); }));
}

TEST_F(AppModelWiringTest, SnapshotOfTasksAndReminders)
{
    m->reminders()->requestAccess();
    ASSERT_TRUE(settle([&] { return m->reminders()->loaded(); }));
    RemindersStore *reminders = m->reminders();
    reminders->add(QStringLiteral("Утро"), ReminderSchedule{at(11, 0), 9 * 60, {}});
    reminders->add(QStringLiteral("Вечер"), ReminderSchedule{at(11, 0), 18 * 60, {}});
    reminders->add(QStringLiteral("Завтра"), ReminderSchedule{at(12, 0), 10 * 60, {}});
    reminders->add(QStringLiteral("Вчера"), ReminderSchedule{at(10, 0), std::nullopt, {}});
    reminders->add(QStringLiteral("Сегодня"), ReminderSchedule{at(11, 0), std::nullopt, {}});
    reminders->add(QStringLiteral("Без даты"), ReminderSchedule{});
    ASSERT_TRUE(settle([&] { return reminders->openCount() == 6; }));

    TaskItem finished = task(QStringLiteral("Готово"));
    const TaskItem overdue = task(QStringLiteral("Просрочено"), at(9, 12), TaskItem::Priority::Urgent);
    m->tasks()->add({task(QStringLiteral("Без срока")), task(QStringLiteral("Сегодня"), at(11, 12), TaskItem::Priority::Important),
                     overdue, finished});
    m->tasks()->toggle(finished.id);
    clock->advance(1000);

    const WidgetSnapshot s = WidgetSnapshot::load(&group);
    EXPECT_EQ(s.done, 1);
    EXPECT_EQ(s.total, 4);
    EXPECT_EQ(s.weekDone, 1);
    EXPECT_EQ(s.tasksOpen, 3);
    const QList<WidgetSnapshot::Row> today{
        {true, "09:00", s.today.value(0).color, "Утро"},
        {true, "18:00", s.today.value(1).color, "Вечер"},
        {false, "", 0x9184D9, "Просрочено"},
        {false, "", 0x595D6C, "Сегодня"},
    };
    EXPECT_EQ(s.today, today);
    EXPECT_EQ(s.nextReminderTime, "18:00");
    EXPECT_EQ(s.nextReminderTitle, "Вечер");

    ASSERT_EQ(s.tasks.size(), 3);
    EXPECT_EQ(s.tasks[0].title, "Просрочено");
    EXPECT_TRUE(s.tasks[0].late && s.tasks[0].urgent);
    EXPECT_EQ(s.tasks[0].sub, "просрочено");
    EXPECT_EQ(s.tasks[1].sub, "сегодня");
    EXPECT_EQ(s.tasks[2].sub, "без срока") << "undated tasks come last";
    EXPECT_EQ(s.tasks[0].id, overdue.id.toString(QUuid::WithoutBraces).toUpper());

    QStringList titles, subs;
    QList<bool> late;
    for (const WidgetSnapshot::Item &i : s.reminders) {
        titles << i.title;
        subs << i.sub;
        late << i.late;
    }
    EXPECT_EQ(titles, (QStringList{"Вчера", "Сегодня", "Утро", "Вечер", "Завтра"}));
    EXPECT_EQ(subs, (QStringList{"просрочено", "сегодня", "просрочено", "18:00", "завтра 10:00"}));
    EXPECT_EQ(late, (QList<bool>{true, false, true, false, false}));
    EXPECT_TRUE(s.plans.isEmpty() && s.planTitle.isEmpty() && s.meetingTitle.isEmpty());

    clock->setNow(at(11, 19));
    m->scheduleWidgetRefresh();
    clock->advance(1000);
    EXPECT_EQ(WidgetSnapshot::load(&group).nextReminderTitle, "Утро") << "with none later, the first of today";
}

TEST_F(AppModelWiringTest, StoreChangesReachTheModelOnALaterTurn)
{
    QSignalSpy spy(m.get(), &AppModel::changed);
    m->tasks()->add({task(QStringLiteral("Купить хлеб"))});
    EXPECT_EQ(spy.count(), 0) << "never inside the change";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(spy.count(), 1);

    m->settings()->setDeadlineNudges(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppModelWiringTest, FinishingASharedTaskCancelsItsDeadlineNudges)
{
    TaskItem shared = task(QStringLiteral("Отчёт"), at(13, 12));
    shared.shareCode = QStringLiteral("ABC123");
    m->tasks()->add({shared});
    DeadlineNudges::schedule(*shared.shareCode, shared.title, QStringLiteral("Анна"), shared.dueDate);
    const auto nudges = [] {
        int n = 0;
        for (const NotificationRequest &r : NotificationCenter::shared().pending())
            n += r.identifier.startsWith(QLatin1String("nudge-"));
        return n;
    };
    ASSERT_EQ(nudges(), 2);
    m->tasks()->toggle(shared.id);
    EXPECT_EQ(nudges(), 0);
}

TEST_F(AppModelWiringTest, MeetingIsTodaysNextTimedEvent)
{
    const auto events = events::EventStore::shared();
    const auto add = [&](const char *title, const QDateTime &start, qint64 minutes, bool allDay) {
        events::Event e;
        e.calendarId = events->defaultCalendar(events::CalendarKind::Events)->id;
        e.title = QString::fromUtf8(title);
        e.start = start;
        e.end = start.addSecs(minutes * 60);
        e.allDay = allDay;
        ASSERT_TRUE(events->saveEvent(e));
    };
    add("Весь день", at(11, 0), 24 * 60, true);
    add("Идёт", at(11, 14, 30), 60, false);
    add("Завтра", at(12, 9), 30, false);
    m->calendar()->refresh();
    ASSERT_EQ(m->calendar()->upcoming().size(), 3);
    m->scheduleWidgetRefresh();
    clock->advance(1000);
    WidgetSnapshot s = WidgetSnapshot::load(&group);
    EXPECT_EQ(s.meetingTitle, "Идёт");
    EXPECT_EQ(s.meetingTime, "14:30");

    clock->setNow(at(11, 16));
    m->calendar()->refresh();
    m->scheduleWidgetRefresh();
    clock->advance(1000);
    s = WidgetSnapshot::load(&group);
    EXPECT_TRUE(s.meetingTitle.isEmpty() && s.meetingTime.isEmpty()) << "tomorrow's event is not today's meeting";
}

TEST_F(AppModelWiringTest, OwnModelChangesAreNotForwarded)
{
    QSignalSpy spy(m.get(), &AppModel::changed);
    m->own()->setModelName(QStringLiteral("llama"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(AppModelWiringTest, AStoreThatCannotSaveShowsOneLastingLineUntilASaveLands)
{
    const QString trouble = QStringLiteral("Не удалось сохранить — на диске нет места");
    const QString longText(3000, u'ж'); // 6 000 bytes: more than the limit below
    const struct {
        const char *store;
        std::function<void()> change;
    } cases[] = {
        {"tasks", [&] { m->tasks()->add({task(longText)}); }},
        {"people", [&] { m->people()->findOrAdd(longText); }},
        {"settings", [&] { standard.setValue("note", longText); }},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(m->saveTrouble().isEmpty()) << c.store;
        QSignalSpy changed(m.get(), &AppModel::saveTroubleChanged);
        {
            test::FileSizeLimit full(4096);
            c.change();
            ASSERT_TRUE(test::waitFor([&] { return !m->saveTrouble().isEmpty(); })) << c.store;
            EXPECT_EQ(m->saveTrouble(), trouble) << c.store;
            // It lasts: no notice lifetime takes it away.
            clock->advance(Navigation::noticeLifetimeMs * 2);
            EXPECT_EQ(m->saveTrouble(), trouble) << c.store;
            // Writes still under way (other files the change touched) end
            // under the limit too, and their retries are set on the clock
            // before it moves on: a failure reported later would wait for a
            // time the clock never reaches.
            JsonFileWriter::flushAll();
            QCoreApplication::sendPostedEvents();
        }
        clock->advance(JsonFileWriter::maxRetryMs);
        ASSERT_TRUE(test::waitFor([&] { return m->saveTrouble().isEmpty(); })) << c.store;
        EXPECT_EQ(changed.count(), 2) << c.store;
    }
}
