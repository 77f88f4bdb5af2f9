#include "model/AppModel.h"

#include "llm/Pending.h"
#include "mascot/MascotLook.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "reminders/CalendarStore.h"
#include "support/TestSupport.h"
#include "team/TeamStore.h"
#include "voiceflow/VoiceFlow.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

class AppModelRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
    }
    QStringList names() const
    {
        QStringList out;
        for (const Person &p : m->people()->people())
            out << p.name;
        return out;
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

TEST_F(AppModelRecordingTest, AMeetingsAttendeesJoinThePeopleBeforeItRecords)
{
    m->people()->findOrAdd(QStringLiteral("Анна"));
    CalendarEvent event;
    event.id = QStringLiteral("e1");
    event.title = QStringLiteral("Планёрка");
    event.people = {QStringLiteral("Анна"), QStringLiteral(" Борис "), QStringLiteral("Вера"), QStringLiteral("  ")};
    m->prepareMeetingRecording(event);
    // Each new one at the front, trimmed; the known one unchanged; a blank
    // name adds nobody.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Вера"), QStringLiteral("Борис"), QStringLiteral("Анна")}));
    EXPECT_EQ(m->people()->people()[0].createdAt, clock->now());
    EXPECT_EQ(m->voice()->plannedTitle, QStringLiteral("Планёрка"));
    ASSERT_TRUE(m->people()->flush());
    PeopleStore reread(m->people()->path());
    EXPECT_EQ(reread.count(), 3);
    // With a microphone the sheet opens on the recording; without one the
    // start fails with its notice and the sheet stays shut.
    ASSERT_TRUE(test::waitFor([&] {
        return m->voice()->isRecording() || m->notice().text.contains(QStringLiteral("Запись не началась"));
    }));
    EXPECT_EQ(m->sheet().kind == AppSheet::Kind::Voice, m->voice()->isRecording());
    m->voice()->cancel();

    // All attendees known: nobody is added.
    m->prepareMeetingRecording(event);
    EXPECT_EQ(m->people()->count(), 3);
    // An event the calendar does not have: nothing at all.
    m->recordCalendarMeeting(QStringLiteral("nope"));
    EXPECT_EQ(m->people()->count(), 3);
}

TEST_F(AppModelRecordingTest, TheMascotsMoodFollowsTheFlowThenTheHour)
{
    struct Case { bool recording, processing; std::optional<MascotMood> cheer; QTime at; MascotMood mood; };
    const Case cases[] = {
        {false, false, std::nullopt, QTime(5, 59), MascotMood::Sleepy},
        {false, false, std::nullopt, QTime(6, 0), MascotMood::Idle},
        {false, false, std::nullopt, QTime(22, 59), MascotMood::Idle},
        {false, false, std::nullopt, QTime(23, 0), MascotMood::Sleepy},
        {false, false, MascotMood::Happy, QTime(3, 0), MascotMood::Happy},
        {true, false, MascotMood::Happy, QTime(3, 0), MascotMood::Listening},
        {false, true, MascotMood::Happy, QTime(12, 0), MascotMood::Thinking},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppModel::voiceMoodFor(c.recording, c.processing, c.cheer, c.at), c.mood) << c.at.toString().toStdString();

    clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(12, 0), Clock::instance().timeZone()));
    EXPECT_EQ(m->voiceMoodName(), QStringLiteral("idle"));
    m->setPetCheer(MascotMood::Proud);
    EXPECT_EQ(m->voiceMood(), MascotMood::Proud);
}

TEST_F(AppModelRecordingTest, AssignablePlanTasksAreOpenOwnedByANamedSpeakerAndNotHandedOut)
{
    ASSERT_TRUE(test::waitFor([&] { return m->meetings()->isLoaded(); }));
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = QStringLiteral("Планёрка");
    meeting.status = Meeting::Status::Ready;
    meeting.speakers = {{0, QStringLiteral("Анна"), 0}, {1, QStringLiteral("Голос 2"), 1}, {2, QStringLiteral("Борис"), 2},
                        {3, QStringLiteral("Speaker 4"), 3}};
    auto task = [](const char *title, std::optional<qint64> owner, bool done = false) {
        PlanTask t;
        t.title = QString::fromUtf8(title);
        t.owner = owner;
        t.done = done;
        return t;
    };
    PlanStage stage;
    stage.title = QStringLiteral("Этап");
    stage.tasks = {task("по Анне", 0), task("по голосу", 1), task("смета", 2), task("сделано", 2, true),
                   task("отдано", 2), task("без хозяина", std::nullopt), task("чужой", 3), task("нет голоса", 9),
                   task("макет", 2)};
    meeting.stages = {stage};
    m->meetings()->put(meeting);
    Delegation handed = Delegation::make(QStringLiteral("отдано"), QStringLiteral("Борис"));
    handed.planTaskID = stage.tasks[4].id;
    m->team()->insertFront(handed);

    QStringList listed;
    for (const AssignSuggestion &s : m->assignablePlanTasks()) {
        EXPECT_EQ(s.meetingID, meeting.id);
        listed << s.task.title + u'/' + s.person;
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("смета/Борис"), QStringLiteral("макет/Борис")}));
}

TEST_F(AppModelRecordingTest, DeletingTheMeetingTheFlowProcessesCancelsItsRun)
{
    ASSERT_TRUE(test::waitFor([&] { return m->meetings()->isLoaded(); }));
    // The run waits at its first step.
    auto gate = std::make_shared<Pending<bool>>();
    m->voice()->hooks.refreshCloud = [gate]() -> QCoro::Task<> { co_await *gate; };
    const auto meeting = [](const char *title) {
        Meeting x;
        x.id = QUuid::createUuid();
        x.title = QString::fromUtf8(title);
        x.status = Meeting::Status::Ready;
        x.speakers = {{0, QStringLiteral("Я"), 0}};
        x.turns = {{0, 0, 0, 10, QStringLiteral("Смету к пятнице."), {}}};
        return x;
    };
    const Meeting running = meeting("Планёрка"), other = meeting("Ретро");
    m->meetings()->put(running);
    m->meetings()->put(other);
    for (const Meeting &x : {running, other})
        test::writeFile(m->meetings()->audioURL(x.id), QByteArrayLiteral("RIFF"));
    m->meetings()->flush();
    m->voice()->analyze(running.id);
    ASSERT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Processing);
    m->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    m->showPlan(running.id);

    // Another meeting goes; the run goes on.
    m->deleteMeeting(other.id);
    EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Processing);
    EXPECT_EQ(m->sheet().kind, AppSheet::Kind::Voice);
    EXPECT_EQ(m->screen(), AppScreen::plan(running.id));
    EXPECT_FALSE(m->meetings()->find(other.id));

    m->deleteMeeting(running.id);
    EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Idle);
    EXPECT_EQ(m->sheet(), AppSheet::none());
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_FALSE(m->meetings()->find(running.id));
    for (const Meeting &x : {running, other}) {
        EXPECT_FALSE(QFile::exists(m->meetings()->audioURL(x.id)));
        EXPECT_FALSE(QFile::exists(m->meetings()->jsonURL(x.id)));
    }
    gate->resolve(true);
    clock->advance(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->meetings()->find(running.id)) << "the cancelled run brings nothing back";

    // An id nobody has: its plan screen still closes.
    const QUuid nobody = QUuid::createUuid();
    m->showPlan(nobody);
    m->deleteMeeting(nobody);
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
}
