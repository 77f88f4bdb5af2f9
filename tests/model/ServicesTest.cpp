// What starts once the user is ready to work, and the due-reminder alert.
#include "model/AppModel.h"
#include "llm/Training.h"

#include "meetings/MeetingStore.h"
#include "tasks/TaskStore.h"
#include "model/UserSettings.h"
#include "briefings/progress/DoneDays.h"
#include "messenger/Realtime.h"
#include "platform/Keychain.h"
#include "speech/SpeechModels.h"
#include "InstalledFixtureModel.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "AppModelFixture.h"

using namespace dunmar;

namespace {

class ServicesTest : public test::AppModelFixture
{
protected:
    // A reminder due today at the given minutes after midnight, or undated in time.
    QString addToday(const QString &title, std::optional<qint64> minutes)
    {
        ReminderSchedule schedule;
        schedule.day = Clock::instance().localNow().date().startOfDay(Clock::instance().timeZone());
        schedule.minutes = minutes;
        return *model->reminders()->add(title, schedule);
    }
    qint64 minutesNow() const
    {
        const QTime t = Clock::instance().localNow().time();
        return t.hour() * 60 + t.minute();
    }
    // Runs queued work over some virtual time.
    void runFor(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 300) {
            clock->advance(300);
            QCoreApplication::processEvents();
        }
    }
    QString tick()
    {
        clock->advance(AppModel::alertIntervalMs);
        return model->alert().shown() ? model->alert().title : QString();
    }
};

} // namespace

TEST_F(ServicesTest, StartingLoadsAllowedRemindersAndNothingElseIsAsked)
{
    model->startServices();
    ASSERT_TRUE(settle([&] { return model->reminders()->loaded(); }));
    EXPECT_TRUE(model->reminders()->access());

    // Reminders never allowed: the start asks nothing and loads nothing.
    events::EventStore::shared()->setAccess(events::EventStore::Access::Denied);
    settings->setValue(RemindersStore::accessKey, false);
    AppModel other(settings.get(), group.get());
    other.startServices();
    runFor(3000);
    EXPECT_FALSE(other.reminders()->access());
    EXPECT_FALSE(other.reminders()->loaded());
}

TEST_F(ServicesTest, StartingAsksForTheSpeechModel)
{
    using Kind = SpeechModelState::Kind;
    ASSERT_EQ(model->speechModels()->whisper().kind, Kind::Missing);
    model->startServices();
    // The test hub address is a closed port: the fetch is asked for and fails,
    // or waits for an unmetered network where the machine reports none.
    ASSERT_TRUE(settle([&] {
        const Kind kind = model->speechModels()->whisper().kind;
        return kind == Kind::Failed || kind == Kind::WaitingWiFi;
    }));
    if (model->speechModels()->whisper().kind == Kind::Failed)
        EXPECT_EQ(model->speechModels()->whisper().message, "Нет интернета");
    EXPECT_FALSE(settings->boolValue(SpeechModels::kWarmKey).value_or(false));
}

TEST_F(ServicesTest, StartingWarmsAnInstalledSpeechModelOnce)
{
    ASSERT_TRUE(test::installFixtureSpeechModel());

    AppModel installed(settings.get(), group.get());
    ASSERT_EQ(installed.speechModels()->whisper().kind, SpeechModelState::Kind::Ready);
    installed.startServices();
    // The warm-up loads the model and runs it once: real work, slow under the sanitizers.
    ASSERT_TRUE(test::waitFor([&] {
        clock->advance(300);
        return settings->boolValue(SpeechModels::kWarmKey).value_or(false);
    }, 120000));
    EXPECT_EQ(installed.speechModels()->kit(), nullptr); // released after the warm-up
    QDir(SpeechModels::folder("whisper")).removeRecursively();
    settings->remove(SpeechModels::kWarmKey);
}

TEST_F(ServicesTest, DueRemindersAlertOneAtATimeWithinTenMinutes)
{
    const qint64 now = minutesNow();
    ASSERT_GE(now, 20) << "the fixture's clock stands at 15:00";
    model->startServices();
    ASSERT_TRUE(settle([&] { return model->reminders()->loaded(); }));
    addToday("первое", now - 2);
    addToday("второе", now - 1);
    addToday("давнее", now - 15);  // 900 s ago: never
    addToday("скоро", now + 5);    // waits
    addToday("без времени", std::nullopt);
    ASSERT_TRUE(settle([&] { return model->reminders()->loaded() && model->reminders()->items().size() == 5; }))
        << model->reminders()->items().size() << " loaded " << model->reminders()->loaded();
    model->setAlert({});
    model->startAlertTimer(); // a fresh 20 s from here

    // The first of the two due ones in the store's order comes first.
    QStringList due;
    for (const auto &item : model->reminders()->openItems())
        if (item.title == QString::fromUtf8("первое") || item.title == QString::fromUtf8("второе"))
            due << item.title;
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(tick(), due[0]);
    EXPECT_FALSE(model->alert().helper);
    const qint64 firstMinutes = due[0] == QString::fromUtf8("первое") ? now - 2 : now - 1;
    EXPECT_EQ(model->alert().time, QTime(0, 0).addSecs(firstMinutes * 60).toString("HH:mm"));
    EXPECT_EQ(tick(), due[0]) << "an alert on screen holds the next";
    model->setAlert({});
    EXPECT_EQ(tick(), due[1]);
    model->setAlert({});
    EXPECT_EQ(tick(), QString());
    // The helper's panel is offered the alert first; when it takes it the alert says so.
    QStringList offered;
    model->helperTakesReminder = [&offered](const AppAlert &alert) {
        offered << alert.title;
        return true;
    };
    clock->advance(5 * 60'000);
    EXPECT_EQ(tick(), QString::fromUtf8("скоро"));
    EXPECT_EQ(offered, QStringList {QString::fromUtf8("скоро")});
    EXPECT_TRUE(model->alert().helper);
    model->setAlert({});
    clock->advance(10 * 60'000);
    EXPECT_EQ(tick(), QString()) << "each occurrence alerts once";
}

TEST_F(ServicesTest, TheAlertKeyIsTheIdAndTheSecondsAsADouble)
{
    ReminderItem item;
    item.id = "R1";
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(1765000000, QTimeZone::utc());
    EXPECT_EQ(AppModel::alertKey(item, whole), "R11765000000.0");
    EXPECT_EQ(AppModel::alertKey(item, whole.addMSecs(500)), "R11765000000.5");
}

TEST_F(ServicesTest, EveryActivationIsCounted)
{
    model->sceneBecameActive(false);
    model->sceneBecameActive(false); // not due, still counted
    model->sceneBecameActive(true);
    EXPECT_EQ(settings->intValue("entries"), 3);
}

// Every activation hands the realtime channel the model's client.
TEST_F(ServicesTest, ActivationStartsTheRealtimeChannel)
{
    model->sceneBecameActive(false);
    EXPECT_EQ(Realtime::shared()->cloud(), model->cloud());
    Realtime::shared()->start(nullptr);
    model->sceneBecameActive(false); // not due for a refresh, still handed over
    EXPECT_EQ(Realtime::shared()->cloud(), model->cloud());
}

TEST_F(ServicesTest, TheTrainingQuestionFromTheThirdEntryUntilAnswered)
{
    model->sceneBecameActive(false);
    model->sceneBecameActive(false);
    clock->advance(5000);
    EXPECT_FALSE(model->trainAskOpen()); // two entries: not yet
    model->sceneBecameActive(false);
    clock->advance(2499);
    EXPECT_FALSE(model->trainAskOpen());
    clock->advance(1);
    EXPECT_TRUE(model->trainAskOpen());
    model->setTrainAskOpen(false);

    model->openSheet(AppSheet::Kind::Pick); // a sheet up at the moment: not asked
    model->sceneBecameActive(false);
    clock->advance(2500);
    EXPECT_FALSE(model->trainAskOpen());
    model->closeSheet();

    settings->setValue("trainAsked", true); // answered: never again
    model->sceneBecameActive(false);
    clock->advance(2500);
    EXPECT_FALSE(model->trainAskOpen());
    settings->remove("trainAsked");
    model->training()->setEnabled(true); // already taking part: not asked
    model->sceneBecameActive(false);
    clock->advance(2500);
    EXPECT_FALSE(model->trainAskOpen());
}

TEST_F(ServicesTest, TheEndOfOnboardingStartsTheServices)
{
    settings->setValue("onboarded", false);
    AppModel fresh(settings.get(), group.get());
    ASSERT_EQ(fresh.screen().kind, AppScreen::Kind::Onboarding);
    runFor(3000);
    EXPECT_FALSE(fresh.reminders()->loaded());
    fresh.settings()->setOnboarded(true);
    EXPECT_TRUE(settle([&] { return fresh.reminders()->loaded(); }));
}

namespace {

QStringList meetingNotices(const NotificationCenter &center)
{
    QStringList out;
    for (const NotificationRequest &r : center.pending())
        if (r.identifier.startsWith("dunmar.meeting."))
            out << r.title + " @ " + r.fireDate.toUTC().toString("HH:mm:ss");
    return out;
}

NotificationRequest foreignNotice()
{
    NotificationRequest r;
    r.identifier = "deadline.T1";
    r.title = "Срок сегодня";
    r.fireDate = QDateTime(QDate(2026, 3, 12), QTime(9, 0), QTimeZone::utc());
    return r;
}

} // namespace

// Now is 15:00:00 UTC. "Обзор" at 16:01:00 gets its notice at 15:01:00;
// "Скоро" at 15:59:00 starts within the hour and gets none. The notices
// follow the calendar's changes and the setting; other notices stay.
TEST_F(ServicesTest, MeetingNoticesFollowTheCalendarAndTheSetting)
{
    model->startServices();
    NotificationCenter &center = NotificationCenter::shared();
    center.add(foreignNotice());
    const auto review = model->calendar()->addEvent("Обзор", at(3, 11, 16, 1), 30, {});
    ASSERT_TRUE(review);
    ASSERT_TRUE(model->calendar()->addEvent("Скоро", at(3, 11, 15, 59), 30, {}));
    const QStringList expected{"Через час — Обзор @ 15:01:00"};
    ASSERT_TRUE(settle([&] { return meetingNotices(center) == expected; })) << meetingNotices(center).join(", ").toStdString();

    model->settings()->setMeetingAlerts(false);
    ASSERT_TRUE(settle([&] { return meetingNotices(center).isEmpty(); }));
    model->settings()->setMeetingAlerts(true);
    ASSERT_TRUE(settle([&] { return meetingNotices(center) == expected; }));

    model->calendar()->removeEvent(review->id);
    ASSERT_TRUE(settle([&] { return meetingNotices(center).isEmpty(); }));
    QStringList left;
    for (const NotificationRequest &r : center.pending())
        left << r.identifier;
    EXPECT_TRUE(left.contains("deadline.T1"));
}

// A notice whose event went while the program was away goes at the next
// activation.
TEST_F(ServicesTest, AnActivationRenewsTheMeetingNotices)
{
    model->startServices();
    runFor(3000);
    NotificationRequest stale;
    stale.identifier = "dunmar.meeting.gone";
    stale.title = "Через час — Ушедшая";
    stale.fireDate = at(3, 11, 17);
    NotificationCenter::shared().add(stale);
    ASSERT_EQ(meetingNotices(NotificationCenter::shared()).size(), 1);

    model->sceneBecameActive(false);
    EXPECT_TRUE(settle([&] { return meetingNotices(NotificationCenter::shared()).isEmpty(); }));
}

// Ticked in the reminders: its plan task is done after the next activation;
// the other's reminder notes, still the program's old meeting line, follow
// the plan. The untouched task stays open.
TEST_F(ServicesTest, PlanTasksFollowTheirRemindersAtActivation)
{
    model->startServices();
    ASSERT_TRUE(settle([&] { return model->reminders()->loaded() && model->meetings()->isLoaded(); }));
    const auto ticked = model->reminders()->add("Сдать отчёт", {}, QStringLiteral("Совещание «Планёрка»"));
    const auto open = model->reminders()->add("Позвонить", {}, QStringLiteral("Совещание «Планёрка»"));
    ASSERT_TRUE(ticked && open);
    ASSERT_TRUE(settle([&] { return model->reminders()->item(*ticked) && model->reminders()->item(*open); }));
    Meeting m;
    m.title = "Планёрка";
    m.createdAt = clock->now();
    m.status = Meeting::Status::Ready;
    PlanStage stage;
    stage.title = "Срочное";
    for (const auto &[title, id] : {std::pair{QStringLiteral("Сдать отчёт"), *ticked}, std::pair{QStringLiteral("Позвонить"), *open}}) {
        PlanTask t;
        t.title = title;
        t.detail = "До пятницы";
        t.reminderID = id;
        t.sent = true;
        stage.tasks << t;
    }
    m.stages = {stage};
    model->meetings()->put(m);
    model->reminders()->toggle(*model->reminders()->item(*ticked));
    ASSERT_TRUE(settle([&] { return model->reminders()->item(*ticked)->completed; }));

    model->sceneBecameActive(false);
    const auto tasks = [&] { return model->meetings()->meeting(m.id)->allTasks(); };
    EXPECT_TRUE(settle([&] { return tasks()[0].done; }));
    EXPECT_TRUE(settle([&] { return model->reminders()->item(*open)->notes == std::optional<QString>("До пятницы\nСовещание «Планёрка»"); }));
    EXPECT_FALSE(tasks()[1].done);
}

// Each finished piece of work marks its day once; three days in a row make
// a streak of three.
TEST_F(ServicesTest, FinishedWorkMarksTheDayForTheStreak)
{
    const auto days = [&] { return settings->stringListValue("doneDays").value_or(QStringList{}); };
    model->celebrateDone();
    model->celebrateDone();
    EXPECT_EQ(days(), QStringList{"2026-03-11"});
    clock->setNow(at(3, 12, 12));
    model->celebrateDone();
    clock->setNow(at(3, 13, 12));
    model->celebrateDone();
    EXPECT_EQ(days(), QStringList({"2026-03-11", "2026-03-12", "2026-03-13"}));
    const QStringList stored = days();
    EXPECT_EQ(currentStreak(at(3, 13, 12), QSet<QString>(stored.begin(), stored.end())), 3);
}

// An activation carries every done task into the plans 1.5 s later, not before.
TEST_F(ServicesTest, ActivationMirrorsDoneTasksIntoThePlans)
{
    ASSERT_TRUE(settle([&] { return model->meetings()->isLoaded(); }));
    Meeting meeting;
    meeting.title = QStringLiteral("Планёрка");
    meeting.status = Meeting::Status::Ready;
    PlanStage stage;
    stage.title = QStringLiteral("Срочное");
    PlanTask plan;
    plan.title = QStringLiteral("Проверить цифры");
    PlanTask other;
    other.title = QStringLiteral("Подготовить отчёт");
    stage.tasks = {plan, other};
    meeting.stages = {stage};
    model->meetings()->put(meeting);
    TaskItem task;
    task.title = QStringLiteral("проверить цифры");
    task.done = true;
    model->tasks()->add({task});
    auto doneOf = [&](int index) { return model->meetings()->meeting(meeting.id)->allTasks()[index].done; };

    model->sceneBecameActive(false);
    clock->advance(1'400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneOf(0)) << "before 1.5 s";
    ASSERT_TRUE(settle([&] { return doneOf(0); }));
    EXPECT_FALSE(doneOf(1));
}
