#include "model/AppModel.h"

#include "kit/ViewRegistry.h"

#include "llm/Pending.h"
#include "mascot/MascotLook.h"
#include "meetings/MeetingStore.h"
#include "platform/media/WavFile.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "reminders/CalendarStore.h"
#include "support/TestSupport.h"
#include "team/TeamStore.h"
#include "voiceflow/VoiceFlow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>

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

TEST_F(AppModelRecordingTest, TheMascotsMoodTurnsAtSixAndAtElevenOnTheClock)
{
    // A fresh model at 05:59 local time, three hours east of UTC.
    const QTimeZone zone(3 * 3600);
    clock->setTimeZone(zone);
    clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(5, 59), zone));
    m = std::make_unique<AppModel>(&standard, &group);
    QSignalSpy changed(m.get(), &AppModel::voiceMoodChanged);
    EXPECT_EQ(m->voiceMood(), MascotMood::Sleepy);
    const struct {
        qint64 advanceMs;
        MascotMood mood;
        int signals;
    } steps[] = {
        {59'000, MascotMood::Sleepy, 0},            // 05:59:59
        {1'000, MascotMood::Idle, 1},               // 06:00
        {17 * 3600'000 - 1'000, MascotMood::Idle, 1}, // 22:59:59
        {1'000, MascotMood::Sleepy, 2},             // 23:00
        {7 * 3600'000, MascotMood::Idle, 4},        // the next day's 06:00, after its midnight
    };
    for (const auto &step : steps) {
        clock->advance(step.advanceMs);
        EXPECT_EQ(m->voiceMood(), step.mood) << clock->now().toTimeZone(zone).toString().toStdString();
        EXPECT_EQ(changed.count(), step.signals) << clock->now().toTimeZone(zone).toString().toStdString();
    }
}

TEST_F(AppModelRecordingTest, AcceptingAMeetingsResultOpensItsPlanOnThePlanTab)
{
    ASSERT_TRUE(test::waitFor([&] { return m->meetings()->isLoaded(); }));
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = QStringLiteral("Планёрка");
    meeting.status = Meeting::Status::Ready;
    meeting.speakers = {{0, QStringLiteral("Я"), 0}};
    meeting.turns = {{0, 0, 0, 10, QStringLiteral("Смету к пятнице."), {}}};
    m->meetings()->put(meeting);
    test::writeFile(m->meetings()->audioURL(meeting.id), QByteArrayLiteral("RIFF"));
    const auto analysed = [&] {
        m->voice()->analyze(meeting.id);
        return test::waitFor([&] {
            clock->advance(100);
            return m->voice()->phase().kind == VoicePhase::Kind::Result;
        });
    };
    ViewRegistry::shared()->add(QStringLiteral("screen.plan"), QUrl(QStringLiteral("test:plan")));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Отмена" : "Открыть план");
        m->setScreen(AppScreen::of(AppScreen::Kind::App));
        m->setTab(AppTab::Value::Team);
        m->setPlanTab(PlanTab::Value::Summary);
        ASSERT_TRUE(analysed());
        ASSERT_EQ(m->voice()->meetingID(), meeting.id);
        m->setSheet(AppSheet::of(AppSheet::Kind::Voice));
        if (cancel) {
            m->voice()->cancel();
            m->setSheet(AppSheet::none());
        } else {
            m->acceptVoiceResult();
        }
        EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Idle);
        if (!cancel)
            EXPECT_FALSE(m->voice()->meetingID()) << "the result is dismissed";
        EXPECT_EQ(m->sheet(), AppSheet::none());
        EXPECT_EQ(m->screen(), cancel ? AppScreen::of(AppScreen::Kind::App) : AppScreen::plan(meeting.id));
        EXPECT_EQ(m->planTab(), cancel ? PlanTab::Value::Summary : PlanTab::Value::Plan);
        EXPECT_EQ(m->tab(), AppTab::Value::Team);
        EXPECT_TRUE(m->meetings()->find(meeting.id));
        EXPECT_TRUE(m->tasks()->tasks().isEmpty()) << "a plan adds no tasks on accepting";
    }
    // Without the plan screen the sheet only closes.
    ViewRegistry::shared()->add(QStringLiteral("screen.plan"), {});
    m->setScreen(AppScreen::of(AppScreen::Kind::App));
    ASSERT_TRUE(analysed());
    m->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    m->acceptVoiceResult();
    EXPECT_EQ(m->sheet(), AppSheet::none());
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Idle);

    // A note with no result: accepting closes the sheet on the tasks tab, with no notice.
    m->dismissNotice();
    m->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    QCoro::waitFor(m->voice()->start(VoiceKind::Note)); // no microphone here: the kind is set, nothing records
    m->voice()->cancel();
    m->dismissNotice();
    m->acceptVoiceResult();
    EXPECT_EQ(m->sheet(), AppSheet::none());
    EXPECT_EQ(m->tab(), AppTab::Value::Tasks);
    EXPECT_FALSE(m->notice().shown());
}

TEST_F(AppModelRecordingTest, ThreeCompletionsHalfASecondApartKeepTheProudFaceTwoSecondsAfterTheLast)
{
    clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(12, 0), Clock::instance().timeZone()));
    m->celebrateDone();
    EXPECT_EQ(m->petCheer(), MascotMood::Proud);
    clock->advance(500);
    m->celebrateDone();
    clock->advance(500);
    m->celebrateDone();
    clock->advance(1999);
    EXPECT_EQ(m->voiceMood(), MascotMood::Proud);
    clock->advance(1);
    EXPECT_EQ(m->petCheer(), std::nullopt);
    EXPECT_EQ(m->voiceMood(), MascotMood::Idle);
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
    m->openMeetingPlan(running.id);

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
    m->openMeetingPlan(nobody);
    m->deleteMeeting(nobody);
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
}

namespace {

// Two seconds of a 440 Hz tone as a recording.
void writeTone(const QString &path)
{
    WavWriter writer(path);
    ASSERT_TRUE(writer.isOpen());
    QVector<float> samples(2 * wav::sampleRate);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(i) / wav::sampleRate));
    ASSERT_TRUE(writer.append(samples.constData(), samples.size()));
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class AppModelMeetingsTest : public AppModelRecordingTest
{
protected:
    void SetUp() override
    {
        AppModelRecordingTest::SetUp();
        ASSERT_TRUE(test::waitFor([&] { return m->meetings()->isLoaded(); }));
        // The transcription never ends: a started analysis stays in processing.
        VoiceHooks &h = m->voice()->hooks;
        h.speechState = [] { return SpeechModelState::ready(); };
        h.transcribe = [never = never](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
            co_await *never;
            co_return FileTranscript{};
        };
        h.toast = [this](const QString &symbol, const QString &title, const QString &detail) {
            toasts << symbol + u'|' + title + u'|' + detail;
        };
    }
    void TearDown() override
    {
        m->voice()->cancel();
    }
    // A stored recording with its record and sound files.
    Meeting stored(const QString &title)
    {
        Meeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.title = title;
        meeting.createdAt = clock->now();
        meeting.duration = 2;
        meeting.status = Meeting::Status::Recorded;
        writeTone(m->meetings()->audioURL(meeting.id));
        m->meetings()->put(meeting);
        m->meetings()->flush();
        return meeting;
    }
    bool filesOf(const Meeting &meeting) const
    {
        return QFileInfo::exists(m->meetings()->jsonURL(meeting.id)) || QFileInfo::exists(m->meetings()->audioURL(meeting.id));
    }
    void waitIdle()
    {
        ASSERT_TRUE(test::waitFor([&] { return m->voice()->canImport(); }));
    }

    std::shared_ptr<Pending<bool>> never = std::make_shared<Pending<bool>>();
    QStringList toasts;
};

TEST_F(AppModelMeetingsTest, DeletingAMeetingTakesItsFilesAndLeavesItsPlanScreen)
{
    const Meeting kept = stored(QStringLiteral("Остаётся"));
    const Meeting gone = stored(QStringLiteral("Планёрка"));
    ASSERT_TRUE(QFileInfo::exists(m->meetings()->jsonURL(gone.id)));
    m->setScreen(AppScreen::plan(gone.id));
    m->deleteMeeting(gone.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_FALSE(m->meetings()->find(gone.id));
    EXPECT_FALSE(filesOf(gone));
    EXPECT_TRUE(m->meetings()->find(kept.id));
    EXPECT_TRUE(QFileInfo::exists(m->meetings()->jsonURL(kept.id)));
    EXPECT_TRUE(QFileInfo::exists(m->meetings()->audioURL(kept.id)));

    // Another meeting's plan screen stays; an unknown or malformed id changes nothing.
    m->setScreen(AppScreen::plan(kept.id));
    m->deleteMeeting(QUuid::createUuid());
    m->deleteMeeting(QStringLiteral("../") + kept.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(m->screen(), AppScreen::plan(kept.id));
    EXPECT_EQ(m->meetings()->count(), 1);
    // The plan screen of a meeting no store has still closes.
    const QUuid missing = QUuid::createUuid();
    m->setScreen(AppScreen::plan(missing));
    m->deleteMeeting(missing);
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
}

TEST_F(AppModelMeetingsTest, DeletingTheMeetingTheFlowAnalysesCancelsTheRunOnly)
{
    const Meeting other = stored(QStringLiteral("Другая"));
    const Meeting analysed = stored(QStringLiteral("Разбирается"));
    m->voice()->analyze(analysed.id);
    ASSERT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Processing);
    ASSERT_EQ(m->voice()->meetingID(), analysed.id);
    m->setSheet(AppSheet::of(AppSheet::Kind::Voice));

    // Another meeting goes without touching the run.
    m->deleteMeeting(other.id);
    EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Processing);
    EXPECT_EQ(m->sheet().kind, AppSheet::Kind::Voice);

    m->deleteMeeting(analysed.id);
    EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Idle);
    EXPECT_NE(m->sheet().kind, AppSheet::Kind::Voice);
    EXPECT_EQ(m->meetings()->count(), 0);
    EXPECT_FALSE(filesOf(analysed));
    // The cancelled run brings nothing back.
    never->resolve(true);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    m->meetings()->flush();
    EXPECT_EQ(m->meetings()->count(), 0);
    EXPECT_FALSE(filesOf(analysed));
}

TEST_F(AppModelMeetingsTest, APickedFileThatIsNoSoundLeavesANoticeAndTheFileAsItWas)
{
    // Text under an audio name, and a recording's header without any sound.
    const QString text = home.path() + QStringLiteral("/Запись звонка Отдел продаж 2024-05-01 10.30.m4a");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("это не звук, а текст\n");
    f.close();
    const QString empty = home.path() + QStringLiteral("/Звонок Анна.wav");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write(wav::header(0));
    e.close();
    for (const QString &path : {text, empty}) {
        for (const bool busy : {false, true}) {
            SCOPED_TRACE((path + (busy ? " busy" : " free")).toStdString());
            toasts.clear();
            std::optional<Meeting> running;
            if (busy) {
                running = stored(QStringLiteral("Идёт разбор"));
                m->voice()->analyze(running->id);
                ASSERT_TRUE(m->voice()->isBusy());
            }
            const QByteArray before = digest(path);
            const int count = m->meetings()->count();
            m->importCallFile(QUrl::fromLocalFile(path));
            ASSERT_TRUE(test::waitFor([&] { return !toasts.isEmpty(); }));
            EXPECT_EQ(toasts, QStringList{QStringLiteral("exclamationmark.triangle.fill|Не открылась запись|нужен звук: m4a, mp3, wav")});
            EXPECT_EQ(m->meetings()->count(), count);
            EXPECT_EQ(digest(path), before);
            EXPECT_EQ(QDir(m->meetings()->folder()).entryList({QStringLiteral("*.wav")}).size(), count);
            EXPECT_NE(m->sheet().kind, AppSheet::Kind::Voice);
            if (running) {
                m->deleteMeeting(running->id);
                waitIdle();
            }
        }
    }
}

TEST_F(AppModelMeetingsTest, APickedCallIsAnalysedWhenTheFlowIsFreeAndKeptWaitingOtherwise)
{
    const QString call = home.path() + QStringLiteral("/Запись звонка Отдел продаж 2024-05-01 10.30.wav");
    writeTone(call);
    const QByteArray before = digest(call);
    m->setTab(AppTab::Value::Tasks);
    m->setDesk(AppDesk::of(AppDesk::Kind::Messages)); // where a call from a chat ends

    // Free: analysed at once, titled by the file's name.
    m->importCallFile(QUrl::fromLocalFile(call));
    ASSERT_TRUE(test::waitFor([&] { return m->meetings()->count() == 1; }));
    const Meeting first = m->meetings()->meetings().front();
    EXPECT_EQ(first.title, QStringLiteral("Отдел продаж"));
    EXPECT_EQ(first.source, QStringLiteral("call"));
    EXPECT_EQ(first.status, Meeting::Status::Processing);
    EXPECT_EQ(m->voice()->meetingID(), first.id);
    EXPECT_EQ(m->tab(), AppTab::Value::Plans);
    EXPECT_EQ(m->desk().kind, AppDesk::Kind::Tab) << "the plans tab is shown, not only chosen";
    EXPECT_TRUE(test::waitFor([&] { return m->sheet().kind == AppSheet::Kind::Voice; }));

    // Busy with it: the second pick waits as a recorded call.
    m->setTab(AppTab::Value::Tasks);
    m->setDesk(AppDesk::of(AppDesk::Kind::Messages));
    m->importCallFile(QUrl::fromLocalFile(call));
    ASSERT_TRUE(test::waitFor([&] { return m->meetings()->count() == 2; }));
    std::optional<Meeting> waiting;
    for (const Meeting &meeting : m->meetings()->meetings())
        if (meeting.id != first.id)
            waiting = meeting;
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->title, QStringLiteral("Отдел продаж"));
    EXPECT_EQ(waiting->contact, QStringLiteral("Отдел продаж"));
    EXPECT_EQ(waiting->status, Meeting::Status::Recorded);
    EXPECT_NEAR(waiting->duration, 2.0, 0.05);
    EXPECT_TRUE(QFileInfo::exists(m->meetings()->audioURL(waiting->id)));
    EXPECT_TRUE(test::waitFor([&] { return m->tab() == AppTab::Value::Plans; }));
    EXPECT_EQ(m->desk().kind, AppDesk::Kind::Tab);
    EXPECT_TRUE(toasts.contains(QStringLiteral("phone.fill|Запись звонка|ждёт разбора")));
    EXPECT_EQ(m->voice()->meetingID(), first.id) << "the running analysis goes on";
    EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Processing);

    // The picked file is only read; a link that is not a file does nothing.
    EXPECT_EQ(digest(call), before);
    m->importCallFile(QUrl(QStringLiteral("https://example.org/call.m4a")));
    EXPECT_EQ(m->meetings()->count(), 2);
}

TEST_F(AppModelMeetingsTest, ThePickerOffersEveryAudioTypeByName)
{
    const QStringList filters = m->callFileFilters();
    ASSERT_EQ(filters.size(), 1);
    for (const char *pattern : {"*.m4a", "*.mp3", "*.wav", "*.ogg"})
        EXPECT_TRUE(filters[0].contains(QLatin1String(pattern) + u' ') || filters[0].contains(QLatin1String(pattern) + u')'))
            << pattern;
    EXPECT_FALSE(filters[0].contains(QLatin1String("*.txt")));
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Звук (")));
}
