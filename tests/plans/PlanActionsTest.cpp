#include "plans/PlanHost.h"
#include "plans/PlanScreenModel.h"
#include "plans/PlansTestSupport.h"

#include "kit/Navigation.h"
#include "llm/Pending.h"
#include "meetings/MeetingStore.h"
#include "meetings/MinutesPdf.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"
#include "voiceflow/VoiceFlow.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <utime.h>

using namespace dunmar;

namespace {

QString key(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A microphone that is never used: the flow here only re-analyses.
class NoRecorder : public VoiceRecorder
{
public:
    std::optional<QString> start(const QString &) override { return QStringLiteral("нет микрофона"); }
    void pause() override {}
    std::optional<QString> resume() override { return std::nullopt; }
    bool restartEngine() override { return false; }
    double stop() override { return 0; }
};

class PlanActionsTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    Navigation nav;
    std::unique_ptr<MeetingStore> meetings;
    PlanHost host;
    QStringList summaries;
    QList<QUuid> deleted;
    std::optional<QString> letter;

    void SetUp() override
    {
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(QDateTime(QDate(2026, 3, 13), QTime(12, 0), QTimeZone("Europe/Moscow")));
        meetings = std::make_unique<MeetingStore>(home.path() + "/meetings");
        ASSERT_TRUE(test::waitFor([&] { return meetings->isLoaded(); }));
        host.hooks.summaryText = [this](const Meeting &m) {
            summaries << m.title;
            return "Итоги: " + m.title;
        };
        host.hooks.writeFollowUpEmail = [this](Meeting) -> QCoro::Task<std::optional<QString>> { co_return letter; };
        host.hooks.deleteMeeting = [this](const QUuid &id) {
            deleted << id;
            meetings->remove(id);
        };
    }

    Meeting planning(const QString &title = "Планёрка")
    {
        Meeting m;
        m.title = title;
        m.createdAt = clock->now().addSecs(-3600);
        m.duration = 600;
        m.status = Meeting::Status::Ready;
        m.speakers = {{0, "Я", 0}, {1, "Анна", 1}};
        m.turns = {{0, 1, 0, 20, "Смету пришлю завтра.", {}}};
        m.summary = "Обсудили смету.";
        m.stages = {test::planStage("Смета", {test::planTask("Прислать смету")})};
        return m;
    }

    std::unique_ptr<PlanScreenModel> screenOf(const Meeting &m, VoiceFlow *voice = nullptr)
    {
        auto screen = std::make_unique<PlanScreenModel>();
        screen->setHost(&host);
        screen->setNav(&nav);
        screen->setMeetings(meetings.get());
        if (voice)
            screen->setVoice(voice);
        screen->setMeetingId(key(m.id));
        return screen;
    }
};

TEST(NextMeeting, ThePeopleAreTheNamedSpeakersInTheirOrder)
{
    struct Case {
        QStringList speakers;
        QStringList people;
    };
    const Case cases[] = {
        {{}, {}},
        {{"Голос 2", "Голос 3", "Я"}, {}},
        {{"Анна", "Голосова Анна", "Борис"}, {"Анна", "Борис"}},
        {{"я", "Speaker1", "Speaker 2"}, {"я", "Speaker1"}},
        {{"Анна", "Вы", "Анна"}, {"Анна", "Анна"}},
        {{"Me", "You", "me", "Борис"}, {"me", "Борис"}},
        {{" Я", "Я "}, {" Я", "Я "}},
    };
    for (const Case &c : cases) {
        QList<Speaker> speakers;
        for (const QString &name : c.speakers)
            speakers << Speaker{qint64(speakers.size()), name, 0};
        EXPECT_EQ(PlanScreenModel::nextMeetingPeople(speakers), c.people) << c.speakers.join(", ").toStdString();
    }
    EXPECT_EQ(PlanScreenModel::nextMeetingTitle(""), "Следующая встреча: ");
    EXPECT_EQ(PlanScreenModel::nextMeetingTitle("Планёрка"), "Следующая встреча: Планёрка");
}

TEST_F(PlanActionsTest, TheNextMeetingIsADraftForTheScheduler)
{
    Meeting m = planning();
    m.speakers = {{0, "Я", 0}, {1, "Голос 2", 1}, {2, "Анна", 2}};
    meetings->put(m);
    auto screen = screenOf(m);
    screen->scheduleNextMeeting();
    const ScheduleDraft first = nav.scheduleDraft();
    EXPECT_TRUE(first.shown());
    EXPECT_EQ(first.people, QStringList{"Анна"});
    EXPECT_EQ(first.title, "Следующая встреча: Планёрка");
    nav.clearScheduleDraft();
    EXPECT_FALSE(nav.scheduleDraft().shown());
    screen->scheduleNextMeeting();
    EXPECT_NE(nav.scheduleDraft().id, first.id) << "a new request every time";
}

TEST(DeleteDialog, ItsTitleNamesTheRecording)
{
    EXPECT_EQ(PlanScreenModel::deleteTitleFor("Планёрка"), "Удалить запись «Планёрка»?");
    EXPECT_EQ(PlanScreenModel::deleteTitleFor(""), "Удалить запись «»?");
}

TEST_F(PlanActionsTest, SummaryAndCopy)
{
    const Meeting m = planning();
    meetings->put(m);
    auto screen = screenOf(m);
    screen->shareSummary();
    EXPECT_EQ(screen->shareItems(), QVariantList{"Итоги: Планёрка"});
    screen->shareFinished();
    EXPECT_TRUE(screen->shareItems().isEmpty());

    QGuiApplication::clipboard()->setText("старое");
    screen->copyPlan();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), MeetingStore::markdown(m));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("# Планёрка\n"));
    EXPECT_EQ(nav.notice().icon, "doc.on.doc.fill");
    EXPECT_EQ(nav.notice().text, "Скопировано · план целиком");
}

TEST_F(PlanActionsTest, TheLetterIsSharedOnlyWhenItHasText)
{
    const Meeting m = planning();
    meetings->put(m);
    auto screen = screenOf(m);
    struct Case {
        std::optional<QString> answer;
        bool shared;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QString(""), false},
        {QString(" \n\t "), false},
        {QString("Добрый день!\n\nИтоги встречи…"), true},
    };
    QStringList notices;
    QObject::connect(&nav, &Navigation::noticeChanged, [&] {
        if (nav.notice().shown())
            notices << nav.notice().icon + " " + nav.notice().text;
    });
    for (const Case &c : cases) {
        letter = c.answer;
        screen->shareFinished();
        notices.clear();
        screen->writeLetter();
        ASSERT_TRUE(test::waitFor([&] { return notices.size() == 2 || !screen->shareItems().isEmpty(); }));
        EXPECT_EQ(notices.value(0), "sparkles Пишу письмо…");
        if (c.shared) {
            EXPECT_EQ(screen->shareItems(), QVariantList{*c.answer}) << "the letter exactly as it came";
            EXPECT_EQ(notices.size(), 1);
        } else {
            EXPECT_TRUE(screen->shareItems().isEmpty());
            EXPECT_EQ(notices.value(1), "exclamationmark.triangle Облако не ответило — отправьте итоги текстом");
        }
    }
}

TEST_F(PlanActionsTest, ALetterThatComesAfterItsScreenClosedIsOfferedByTheHost)
{
    const Meeting m = planning();
    meetings->put(m);
    auto gate = std::make_shared<Pending<bool>>();
    host.hooks.writeFollowUpEmail = [this, gate](Meeting) -> QCoro::Task<std::optional<QString>> {
        co_await *gate;
        co_return letter;
    };
    letter = QString("Добрый день!");
    auto screen = screenOf(m);
    screen->writeLetter();
    screen.reset(); // the user left the plan meanwhile
    EXPECT_TRUE(host.shareItems().isEmpty());
    gate->resolve(true);
    ASSERT_TRUE(test::waitFor([&] { return !host.shareItems().isEmpty(); }));
    EXPECT_EQ(host.shareItems(), QVariantList{"Добрый день!"});
    EXPECT_EQ(host.shareSubject(), m.title);
    host.finishShare();
    EXPECT_TRUE(host.shareItems().isEmpty());

    // No answer after the screen closed: the notice alone.
    auto second = std::make_shared<Pending<bool>>();
    host.hooks.writeFollowUpEmail = [second](Meeting) -> QCoro::Task<std::optional<QString>> {
        co_await *second;
        co_return std::nullopt;
    };
    screen = screenOf(m);
    screen->writeLetter();
    screen.reset();
    second->resolve(true);
    ASSERT_TRUE(test::waitFor([&] { return nav.notice().text.startsWith("Облако не ответило"); }));
    EXPECT_TRUE(host.shareItems().isEmpty());
}

TEST_F(PlanActionsTest, TheProtocolIsSharedAsAFileOrSaysItWasNotSaved)
{
    const Meeting m = planning("Планёрка/итоги");
    meetings->put(m);
    auto screen = screenOf(m);
    screen->sharePDF();
    ASSERT_EQ(screen->shareItems().size(), 1);
    const QString path = screen->shareItems().first().toString();
    EXPECT_EQ(QFileInfo(path).fileName(), "Протокол — Планёрка-итоги.pdf");
    EXPECT_EQ(test::readFile(path).left(5), "%PDF-");
    screen->shareFinished();

    // The exports' folder cannot be made: the notice, no sheet.
    QDir(minutesFolder()).removeRecursively();
    test::writeFile(minutesFolder(), "в пути файл");
    screen->sharePDF();
    EXPECT_TRUE(screen->shareItems().isEmpty());
    EXPECT_EQ(nav.notice().text, "Протокол не сохранился");
}

TEST_F(PlanActionsTest, DeletionAsksThenLeavesAndDeletesAQuarterSecondLater)
{
    const Meeting m = planning("");
    meetings->put(m);
    test::writeRecording(meetings->audioURL(m.id), 1);
    meetings->flush();
    nav.openMeetingPlan(m.id);
    auto screen = screenOf(m);
    EXPECT_EQ(screen->deleteTitle(), "Удалить запись «»?");

    screen->askDelete();
    EXPECT_TRUE(screen->confirmDelete());
    screen->cancelDelete();
    EXPECT_FALSE(screen->confirmDelete());
    EXPECT_TRUE(meetings->find(m.id));
    EXPECT_EQ(nav.screen(), AppScreen::plan(m.id));

    screen->askDelete();
    screen->deleteConfirmed();
    EXPECT_FALSE(screen->confirmDelete());
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_TRUE(meetings->find(m.id)) << "still there while the screen goes";
    // The screen is gone before the deletion runs.
    screen.reset();
    clock->advance(PlanHost::delayMs - 1);
    EXPECT_TRUE(deleted.isEmpty());
    clock->advance(1);
    EXPECT_EQ(deleted, QList<QUuid>{m.id});
    EXPECT_FALSE(meetings->find(m.id));
    EXPECT_FALSE(QFileInfo::exists(meetings->audioURL(m.id)));
}

TEST_F(PlanActionsTest, ReanalysisFollowsThePhaseAndTheMeeting)
{
    SettingsSuite settings("test", home.path() + "/suite.json");
    TaskStore tasks(home.path() + "/data");
    VoiceFlow flow(&settings, &tasks, meetings.get(), std::make_unique<NoRecorder>());
    // The run waits at its first step until the gate opens.
    auto gate = std::make_shared<Pending<bool>>();
    flow.hooks.refreshCloud = [gate]() -> QCoro::Task<> { co_await *gate; };
    const Meeting shown = planning(), other = planning("Другая");
    meetings->put(shown);
    meetings->put(other);
    auto screen = screenOf(shown, &flow);
    const auto state = [&] {
        return std::pair{screen->view().value("canReanalyse").toBool(), screen->view().value("analysingThis").toBool()};
    };
    EXPECT_EQ(state(), std::pair(true, false)) << "idle";

    // Another meeting processing: disabled, still.
    flow.analyze(other.id);
    ASSERT_EQ(flow.phase().kind, VoicePhase::Kind::Processing);
    EXPECT_EQ(state(), std::pair(false, false));
    screen->reanalyse();
    EXPECT_EQ(flow.meetingID(), other.id) << "a busy flow takes nothing new";
    flow.cancel();
    EXPECT_EQ(state(), std::pair(true, false));

    // This meeting: disabled and turning, until the run ends.
    screen->reanalyse();
    ASSERT_EQ(flow.phase().kind, VoicePhase::Kind::Processing);
    EXPECT_EQ(flow.meetingID(), shown.id);
    EXPECT_EQ(state(), std::pair(false, true));
    EXPECT_TRUE(nav.sheet().kind != AppSheet::Kind::Voice) << "re-analysis opens no sheet";
    gate->resolve(true);
    ASSERT_TRUE(test::waitFor([&] {
        clock->advance(50);
        return flow.phase().kind != VoicePhase::Kind::Processing;
    }));
    EXPECT_EQ(state(), std::pair(true, false)) << int(flow.phase().kind);
    EXPECT_EQ(meetings->find(shown.id)->status, Meeting::Status::Ready);
}

TEST(MinutesFiles, TheNameRule)
{
    const QString accented = QString("e") + QChar(0x301); // one character, two code units
    struct Case {
        QString title;
        QString name;
    };
    const Case cases[] = {
        {"Планёрка", "Протокол — Планёрка.pdf"},
        {"", "Протокол — .pdf"},
        {"Q1/Q2 план", "Протокол — Q1-Q2 план.pdf"},
        {QString("a") + QChar(0) + "b\tc\nd\x7f" + "e", "Протокол — a-b-c-d-e.pdf"},
        {QString(61, u'ж'), "Протокол — " + QString(60, u'ж') + ".pdf"},
        {accented.repeated(61), "Протокол — " + accented.repeated(60) + ".pdf"},
        {"..", "Протокол — ...pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(minutesFileName(c.title), c.name) << c.title.toStdString();
    // Four bytes a character: the name stops short of the file system's 255 bytes.
    const QString smile = QString::fromUtf8("😀");
    const QString name = minutesFileName(smile.repeated(61));
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_EQ(name, "Протокол — " + smile.repeated(57) + ".pdf");
}

TEST(MinutesFiles, EachExportHasItsOwnFolderAndOldOnesGo)
{
    test::ScopedHome home;
    Meeting a, b;
    a.title = QString(60, u'ж') + " первая";
    b.title = QString(60, u'ж') + " вторая";
    a.createdAt = b.createdAt = QDateTime::currentDateTimeUtc();
    const auto first = minutesPDF(a), second = minutesPDF(b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), QFileInfo(*second).fileName());
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo::exists(*first) && QFileInfo::exists(*second)) << "the later export overwrote nothing";
    EXPECT_EQ(test::fileMode(*first), 0600);
    EXPECT_EQ(test::fileMode(QFileInfo(*first).absolutePath()), 0700);
    EXPECT_EQ(QFileInfo(QFileInfo(*first).absolutePath()).absolutePath(), minutesFolder());

    // An export of two days ago goes at start; today's stay.
    const QString old = QFileInfo(*first).absolutePath();
    const time_t twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2).toSecsSinceEpoch();
    const struct utimbuf times{twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &times), 0);
    EXPECT_EQ(pruneMinutesExports(), 1);
    EXPECT_FALSE(QFileInfo::exists(*first));
    EXPECT_TRUE(QFileInfo::exists(*second));
}

// Titles come from other devices and from the model: whatever they hold, the
// protocol lands as one plain file inside its own export folder.
TEST(MinutesFiles, HostileTitlesStayInsideTheExports)
{
    test::ScopedHome home;
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    for (int i = 0; i < 40; ++i) {
        Meeting m;
        m.title = mutator.hostileString();
        m.createdAt = QDateTime::currentDateTimeUtc();
        const QString name = minutesFileName(m.title);
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_TRUE(std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }));
        const auto path = minutesPDF(m);
        reach.count(path.has_value());
        if (!path)
            continue;
        EXPECT_EQ(QFileInfo(*path).fileName(), name);
        EXPECT_EQ(QFileInfo(QFileInfo(*path).absolutePath()).absolutePath(), minutesFolder());
        EXPECT_EQ(test::fileMode(*path), 0600);
    }
    EXPECT_TRUE(reach.atLeast(90)) << reach.reached << " of " << reach.tried;
}

} // namespace
