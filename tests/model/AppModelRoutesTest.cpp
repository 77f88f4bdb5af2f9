#include "model/AppModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/ViewRegistry.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "projects/ProjectStore.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "voiceflow/VoiceFlow.h"

#include <QDir>
#include <QSignalSpy>
#include <QUrlQuery>

#include <algorithm>
#include <random>

#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class RoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
        m->setScreen(AppScreen::of(AppScreen::Kind::Settings));
        m->setShowProjects(true);
        m->setDesk(AppDesk::of(AppDesk::Kind::Calls));
        NotificationCenter::setShared(std::make_unique<RecordingNotificationCenter>());
    }
    void TearDown() override { NotificationCenter::setShared(nullptr); }
    RecordingNotificationCenter &center() { return static_cast<RecordingNotificationCenter &>(NotificationCenter::shared()); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

} // namespace

TEST_F(RoutesTest, EachRouteSetsItsState)
{
    struct Case {
        const char *route;
        std::function<bool(AppModel &)> holds;
    } cases[] = {
        {"chat:R1", [](AppModel &a) { return a.chatOpen() && a.chatRoomToOpen() == "R1"; }},
        {"chat:", [](AppModel &a) { return a.chatOpen() && a.chatRoomToOpen().isEmpty(); }},
        {"support", [](AppModel &a) { return a.supportOpen(); }},
        {"brief", [](AppModel &a) { return a.briefingOpen(); }},
        {"supportInbox", [](AppModel &a) { return a.supportInboxOpen(); }},
        {"team", [](AppModel &a) { return a.tab() == AppTab::Value::Team && a.showProjects(); }},
        {"tasks", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks && !a.showProjects(); }},
        {"weekReport",
         [](AppModel &a) {
             return a.tab() == AppTab::Value::Tasks && !a.showProjects() && a.desk() == AppDesk::of(AppDesk::Kind::Tab);
         }},
        {"Tasks", [](AppModel &a) { return a.tab() == AppTab::Value::Plans && a.showProjects(); }},
        {"recording", [](AppModel &a) { return !a.sheet().shown(); }},
    };
    for (const Case &c : cases) {
        SetUp();
        m->handleNotificationRoute(c.route, {}, false);
        EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App)) << c.route;
        EXPECT_TRUE(c.holds(*m)) << c.route;
    }
}

TEST_F(RoutesTest, ACallRouteLeavesTheScreen)
{
    m->handleNotificationRoute("call:42", "T", true);
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Settings));
}

TEST_F(RoutesTest, RecordingOpensTheVoiceSheetWhileTheFlowIsBusyOrShowsAResult)
{
    bool busy = true, result = false;
    m->voiceIsBusy = [&] { return busy; };
    m->voiceShowsResult = [&] { return result; };
    m->handleNotificationRoute("recording");
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
    m->setSheet(AppSheet::none());
    busy = false;
    result = true;
    m->handleNotificationRoute("recording");
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
}

TEST_F(RoutesTest, NoticeWithDetail)
{
    m->showNoticeWithDetail("mic", "Запись сохранена", "");
    EXPECT_EQ(m->notice().text, "Запись сохранена");
    m->showNoticeWithDetail("mic", "Запись сохранена", "3 мин");
    EXPECT_EQ(m->notice().text, "Запись сохранена · 3 мин");
    EXPECT_EQ(m->notice().icon, "mic");
}

TEST_F(RoutesTest, AFinishedAnalysisIsAnnouncedAndBringsTheResultBack)
{
    m->voiceShowsResult = [] { return true; };
    m->setSheet(AppSheet::of(AppSheet::Kind::Pick));
    const QUuid meeting = QUuid::createUuid();
    m->announceVoiceResult(VoiceKind::Meeting, "3 задачи", meeting);
    m->announceVoiceResult(VoiceKind::Note, "Купить хлеб");
    ASSERT_EQ(center().pending().size(), 2);
    const NotificationRequest a = center().pending()[0], b = center().pending()[1];
    EXPECT_EQ(a.title, "План готов");
    EXPECT_EQ(a.body, "3 задачи");
    EXPECT_EQ(a.userInfo, QVariantMap({{"meeting", meeting.toString(QUuid::WithoutBraces).toUpper()}}));
    EXPECT_FALSE(a.fireDate.isValid());
    EXPECT_TRUE(a.sound);
    EXPECT_EQ(b.title, "Заметка разобрана");
    EXPECT_EQ(b.userInfo, QVariantMap({{"open", "recording"}}));
    EXPECT_NE(a.identifier, b.identifier);
    EXPECT_EQ(a.identifier, a.identifier.toUpper());
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
}

TEST_F(RoutesTest, PushTokenWithoutABackEndStoresNothing)
{
    QCoro::waitFor(m->registerPushToken("00ff"));
    EXPECT_FALSE(standard.contains("pushToken"));
    EXPECT_FALSE(standard.contains("pushAccount"));
}

namespace {

// Offers stand-in views for the time of one test.
class OfferedViews
{
public:
    explicit OfferedViews(QStringList names) : m_names(std::move(names))
    {
        for (const QString &name : m_names)
            ViewRegistry::shared()->add(name, QUrl("test:" + name));
    }
    ~OfferedViews()
    {
        for (const QString &name : m_names)
            ViewRegistry::shared()->add(name, {});
    }

private:
    QStringList m_names;
};

// Collects the diagnostics lines of one test.
class LogLines
{
public:
    LogLines()
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
    }
    ~LogLines() { platform::setLogSink({}); }
    QStringList lines;
};

const QStringList everyView{"tab.tasks", "tab.plans", "tab.team", "tab.reminders", "desk.messages",
                            "desk.briefing", "desk.assistant", "desk.developer", "screen.plan", "sheet.voice"};

} // namespace

TEST_F(RoutesTest, AppLinksReachTheirScreens)
{
    const OfferedViews views(everyView);
    struct Case {
        const char *url;
        std::function<bool(AppModel &)> holds;
    } cases[] = {
        {"dunmar://tasks", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks && !a.showProjects(); }},
        {"dunmar://today", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks; }},
        {"dunmar://progress", [](AppModel &a) { return a.tab() == AppTab::Value::Tasks && !a.showProjects(); }},
        {"dunmar://reminders", [](AppModel &a) { return a.tab() == AppTab::Value::Reminders; }},
        {"dunmar://team", [](AppModel &a) { return a.tab() == AppTab::Value::Team; }},
        {"dunmar://messages", [](AppModel &a) { return a.chatOpen(); }},
        {"dunmar://brief", [](AppModel &a) { return a.briefingOpen(); }},
        {"dunmar://assistant", [](AppModel &a) { return a.askOpen(); }},
        {"dunmar://developer",
         [](AppModel &a) { return a.desk() == AppDesk::of(AppDesk::Kind::Developer) && a.screen().kind == AppScreen::Kind::App; }},
        {"dunmar://plan/1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
         [](AppModel &a) { return a.screen() == AppScreen::plan(QUuid("1B4E28BA-2FA1-11D2-883F-0016D3CCA427")); }},
        {"dunmar://plan/nope", [](AppModel &a) { return a.screen().kind == AppScreen::Kind::Settings; }},
        {"dunmar://nothing", [](AppModel &a) { return a.screen().kind == AppScreen::Kind::Settings; }},
        {"https://example.org/tasks", [](AppModel &a) { return a.screen().kind == AppScreen::Kind::Settings; }},
    };
    for (const Case &c : cases) {
        SetUp();
        m->handleURL(QUrl(c.url));
        EXPECT_TRUE(c.holds(*m)) << c.url;
    }
    // A tab link brings the tab column back from a desk page.
    SetUp();
    m->handleURL(QUrl("dunmar://tasks"));
    EXPECT_EQ(m->desk(), AppDesk::of(AppDesk::Kind::Tab));
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
}

TEST_F(RoutesTest, ALinkWhoseViewNoAreaOffersChangesNothingAndIsLogged)
{
    const LogLines log;
    const char *links[] = {
        "dunmar://tasks", "dunmar://reminders", "dunmar://plans", "dunmar://team", "dunmar://messages",
        "dunmar://brief", "dunmar://assistant", "dunmar://developer", "dunmar://helper", "dunmar://call",
        "dunmar://note", "dunmar://meeting", "dunmar://plan/1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
        "dunmar://chat?c=ABCDEF123456", "https://dunmar.app/u/team.lead",
        "dunmar://join", "dunmar://nothing", "dunmar://board?c=short",
    };
    for (const char *link : links) {
        SetUp();
        const AppScreen screen = m->screen();
        const AppTab::Value tab = m->tab();
        const AppDesk desk = m->desk();
        const qsizetype before = log.lines.size();
        m->handleURL(QUrl(link));
        EXPECT_EQ(m->screen(), screen) << link;
        EXPECT_EQ(m->tab(), tab) << link;
        EXPECT_EQ(m->desk(), desk) << link;
        EXPECT_FALSE(m->chatOpen() || m->briefingOpen() || m->askOpen() || m->sheet().shown()) << link;
        ASSERT_EQ(log.lines.size(), before + 1) << link;
        EXPECT_TRUE(log.lines.last().startsWith(QString::fromUtf8("ссылка: не открыта — "))) << link;
        // Codes never reach the log.
        EXPECT_FALSE(log.lines.last().contains("ABCDEF123456") || log.lines.last().contains("ABCDEF234567") || log.lines.last().contains("team.lead")) << link;
    }
}

// A team invitation is named by the back end before it asks (walked against
// it in the account tests): without the cloud it says so and asks nothing, and
// its code never reaches the log.
TEST_F(RoutesTest, TeamLinksWithoutTheCloudSaySoAndAskNothing)
{
    for (const char *link : {"dunmar://join?c=XYZ", "https://dunmar.app/j/whatever"}) {
        SetUp();
        const LogLines log;
        const AppScreen screen = m->screen();
        m->handleURL(QUrl(link));
        QCoreApplication::processEvents();
        EXPECT_TRUE(m->prompt().isEmpty()) << link;
        EXPECT_EQ(m->notice().text, "Облако не подключено") << link;
        EXPECT_EQ(m->screen(), screen) << link;
        for (const QString &line : log.lines)
            EXPECT_FALSE(line.contains("XYZ") || line.contains("whatever")) << link;
    }
}

// An assignment or a board link is named by the back end before it asks
// (walked against it in the account tests): without the cloud it says so and
// asks nothing, stores nothing, and its code never reaches the log.
TEST_F(RoutesTest, TaskAndBoardLinksWithoutTheCloudSaySoAndAskNothing)
{
    const struct { const char *link, *notice; } cases[] = {
        {"dunmar://task?t=ABCDEF234567", "Поручение не открылось — нет связи или ссылка устарела"},
        {"https://dunmar.app/t/ABCDEF234567", "Поручение не открылось — нет связи или ссылка устарела"},
        {"dunmar://board?c=abcdef234567", "Облако не подключено"},
        {"https://dunmar.app/p/ABCDEF234567", "Облако не подключено"},
    };
    for (const auto &c : cases) {
        SetUp();
        const LogLines log;
        const AppScreen screen = m->screen();
        m->handleURL(QUrl(c.link));
        EXPECT_TRUE(test::waitFor([&] { return m->notice().text == QString::fromUtf8(c.notice); })) << c.link;
        EXPECT_TRUE(m->prompt().isEmpty()) << c.link;
        EXPECT_EQ(m->screen(), screen) << c.link;
        EXPECT_TRUE(m->projects()->projects().isEmpty()) << c.link;
        for (const QString &line : log.lines)
            EXPECT_FALSE(line.contains("ABCDEF234567")) << c.link;
    }
}

// A chat invitation asks first; a refused acceptance says why and opens nothing.
TEST_F(RoutesTest, AChatInvitationAsksBeforeAccepting)
{
    const OfferedViews views(everyView);
    for (const char *link : {"dunmar://chat?c=abcdef234567", "https://dunmar.app/m/ABCDEF234567"}) {
        SetUp();
        const LogLines log;
        m->handleURL(QUrl(link));
        EXPECT_EQ(m->prompt().value("title").toString(), "Начать переписку?") << link;
        EXPECT_EQ(m->prompt().value("message").toString(),
                  "Тот, кто прислал ссылку, сможет писать вам и звонить в Дунмаре.");
        EXPECT_EQ(m->prompt().value("confirm").toString(), "Начать");
        m->answerPrompt(false);
        QCoreApplication::processEvents();
        EXPECT_FALSE(m->chatOpen() || m->notice().shown()) << link;

        m->handleURL(QUrl(link));
        m->answerPrompt(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(m->notice().text, "Приглашение не открылось") << link;
        EXPECT_FALSE(m->chatOpen()) << link;
        EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Settings)) << link;
        for (const QString &line : log.lines)
            EXPECT_FALSE(line.contains("ABCDEF234567")) << link;
    }
}

TEST_F(RoutesTest, AfterAnySequenceOfLinksATabLinkBringsItsTab)
{
    const OfferedViews views({"tab.tasks", "tab.reminders", "desk.developer", "desk.assistant", "screen.plan"});
    const LogLines log;
    QStringList links{"dunmar://tasks", "dunmar://today", "dunmar://reminders", "dunmar://plans", "dunmar://team",
                      "dunmar://messages", "dunmar://brief", "dunmar://assistant", "dunmar://developer",
                      "dunmar://note", "dunmar://recording", "dunmar://call", "dunmar://helper", "dunmar://week",
                      "dunmar://plan/1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "dunmar://nothing",
                      "dunmar://chat?c=ABCDEF123456", "file:///tmp/call.m4a"};
    std::mt19937 random(20261217);
    const struct {
        const char *link;
        AppTab::Value tab;
    } endings[] = {{"dunmar://tasks", AppTab::Value::Tasks},
                   {"dunmar://today", AppTab::Value::Tasks},
                   {"dunmar://reminders", AppTab::Value::Reminders}};
    int sequences = 0;
    for (int round = 0; round < 40; ++round) {
        std::shuffle(links.begin(), links.end(), random);
        for (const auto &ending : endings) {
            SetUp();
            for (const QString &link : links.mid(0, 1 + round % links.size()))
                m->handleURL(QUrl(link));
            m->handleURL(QUrl(ending.link));
            EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App)) << ending.link;
            EXPECT_EQ(m->desk(), AppDesk::of(AppDesk::Kind::Tab)) << ending.link;
            EXPECT_EQ(m->tab(), ending.tab) << ending.link;
            ++sequences;
        }
    }
    EXPECT_EQ(sequences, 120);
}

TEST_F(RoutesTest, AMissingAudioFileChangesNothing)
{
    const LogLines log;
    m->handleURL(QUrl::fromLocalFile("/tmp/no-such-call.m4a"));
    EXPECT_FALSE(m->notice().shown());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(m->screen().kind, AppScreen::Kind::Settings);
}

TEST_F(RoutesTest, IntentHooksAreInstalledAndHoldTheModelWeakly)
{
    ASSERT_TRUE(IntentHooks::start && IntentHooks::control && IntentHooks::isAppActive && IntentHooks::log);
    EXPECT_FALSE(QCoro::waitFor(IntentHooks::start(VoiceKind::Note))) << "no voice flow: nothing starts";
    EXPECT_TRUE(QCoro::waitFor(IntentHooks::start(VoiceKind::Call)));
    m.reset();
    EXPECT_FALSE(QCoro::waitFor(IntentHooks::start(VoiceKind::Call))) << "the model is gone";
    QCoro::waitFor(IntentHooks::control(IntentCommand::Stop));
}

TEST_F(RoutesTest, PreferenceChangesAreForwardedOnALaterTurn)
{
    QSignalSpy changed(m.get(), &AppModel::changed);
    m->settings()->setMyName("Анна");
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(test::waitFor([&] { return changed.count() >= 1; }));
}

TEST_F(RoutesTest, ANicknameLinkOpensTheSearchPrefilled)
{
    const OfferedViews offered({"cover.nickFind"});
    const struct {
        const char *link, *nick;
    } cases[] = {
        {"https://dunmar.app/u/team.lead", "team.lead"},
        {"dunmar://u?n=ivan.p", "ivan.p"},
    };
    for (const auto &c : cases) {
        SetUp();
        EXPECT_TRUE(m->nickFind().isEmpty());
        m->handleURL(QUrl(c.link));
        EXPECT_EQ(m->nickFind().value("nick").toString(), QString::fromUtf8(c.nick)) << c.link;
        EXPECT_EQ(m->nickFind().value("person").toString(), QString()) << c.link;
        EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App)) << c.link;
        m->closeNickFind();
        EXPECT_TRUE(m->nickFind().isEmpty());
    }
}

// Team links from outside in any shape: a link that still carries a code
// goes on to name its team (here: no cloud, said so) and the code stays out of
// the log; anything else asks nothing.
TEST_F(RoutesTest, DamagedTeamLinksAskOrStaySilent)
{
    test::Mutator mutator(2312);
    test::ReachCount reach;
    const QByteArray valid[] = {"https://dunmar.app/j/K7M2P9Q4", "dunmar://join?c=K7M2P9Q4"};
    for (int i = 0; i < 200; ++i) {
        SetUp();
        const LogLines log;
        const QByteArray bytes = mutator.mutateBytes(valid[i % 2]);
        const QUrl url = QUrl::fromEncoded(bytes);
        m->handleURL(url);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m->prompt().isEmpty()) << bytes.constData();
        const bool asked = m->notice().text == QStringLiteral("Облако не подключено");
        reach.count(asked);
        if (asked) {
            const bool web = url.scheme() == "https" || url.scheme() == "http";
            EXPECT_TRUE(web ? url.path().startsWith("/j/") && url.host() == "dunmar.app"
                            : url.scheme() == "dunmar" && url.host() == "join")
                << bytes.constData();
            const QString code = web ? url.path().section(QLatin1Char('/'), 2, 2)
                                     : QUrlQuery(url).queryItemValue("c", QUrl::FullyDecoded);
            EXPECT_TRUE(DunmarCloud::isTeamCode(code)) << bytes.constData();
        }
        for (const QString &line : log.lines)
            EXPECT_FALSE(line.contains("K7M2P9Q4")) << bytes.constData();
        m->answerPrompt(false);
    }
    // A damaged byte inside the code mostly unmakes it, which is then refused.
    EXPECT_TRUE(reach.atLeast(15)) << reach.reached << " of " << reach.tried;
}

// Another program's "note" or "meeting" link asks first; only "Начать" starts
// the recording of its kind. The flow's kind is Note until a start sets it.
TEST_F(RoutesTest, RecordingLinksAskBeforeTheMicrophoneOpens)
{
    const OfferedViews views({"sheet.voice"});
    const struct {
        const char *link, *message;
        VoiceKind kind;
    } cases[] = {
        {"dunmar://note", "Дунмар начнёт запись заметки по ссылке из другого приложения.", VoiceKind::Note},
        {"dunmar://meeting", "Дунмар начнёт запись совещания по ссылке из другого приложения.", VoiceKind::Meeting},
    };
    const LogLines log;
    // What the voice flow logs of a start, whether the microphone opens or not.
    const auto starts = [&] {
        return std::count_if(log.lines.cbegin(), log.lines.cend(), [](const QString &l) {
            return l.startsWith(QString::fromUtf8("запись началась")) || l.startsWith(QString::fromUtf8("запись не началась"));
        });
    };
    for (const auto &c : cases) {
        SetUp();
        const qsizetype before = starts();
        QSignalSpy phases(m->voice(), &VoiceFlow::phaseChanged);
        m->handleURL(QUrl(c.link));
        EXPECT_EQ(m->prompt().value("title").toString(), "Начать запись?") << c.link;
        EXPECT_EQ(m->prompt().value("message").toString(), QString::fromUtf8(c.message)) << c.link;
        EXPECT_EQ(m->prompt().value("confirm").toString(), "Начать") << c.link;
        EXPECT_EQ(phases.count(), 0) << c.link;

        m->answerPrompt(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(m->voice()->phase().kind, VoicePhase::Kind::Idle) << c.link;
        EXPECT_EQ(m->voice()->kind(), VoiceKind::Note) << c.link;
        EXPECT_EQ(phases.count(), 0) << c.link;

        m->handleURL(QUrl(c.link));
        m->answerPrompt(true);
        EXPECT_TRUE(m->prompt().isEmpty());
        EXPECT_EQ(m->voice()->kind(), c.kind) << c.link;
        EXPECT_TRUE(test::waitFor([&] { return starts() == before + 1; })) << c.link << ": nothing started";
    }
}

// The notification's route and the link host "week" raise the week report's
// flag, when the report is offered; without it the tab alone shows.
TEST_F(RoutesTest, TheWeekReportOpensFromItsRouteAndItsLink)
{
    for (const bool offered : {true, false}) {
        const OfferedViews views(offered ? QStringList{"tab.tasks", "cover.weekReport"} : QStringList{"tab.tasks"});
        SetUp();
        m->handleNotificationRoute("weekReport", {}, false);
        EXPECT_EQ(m->nav()->weekReportRoute(), offered);
        EXPECT_EQ(m->tab(), AppTab::Value::Tasks);
        SetUp();
        m->handleURL(QUrl("dunmar://week"));
        EXPECT_EQ(m->nav()->weekReportRoute(), offered);
        EXPECT_EQ(m->tab(), AppTab::Value::Tasks);
        SetUp();
        m->handleURL(QUrl("dunmar://tasks"));
        EXPECT_FALSE(m->nav()->weekReportRoute());
    }
}
