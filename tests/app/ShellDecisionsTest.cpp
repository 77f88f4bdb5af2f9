#include "app/RootRouting.h"
#include "app/SheetLayout.h"
#include "app/TabScreen.h"
#include "kit/MarkStage.h"
#include "kit/ShellPages.h"
#include "kit/Theme.h"
#include "kit/ViewRegistry.h"
#include "model/AppModel.h"
#include "platform/SettingsSuite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;
using Phase = SheetLayout::VoicePhase;
using Kind = SheetLayout::VoiceKind;

struct TargetCase {
    AppSheet::Kind sheet;
    bool calendar;
    Phase phase;
    Kind kind;
    double height;
};

class SheetTarget : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(SheetTarget, FollowsSheetAndPhase)
{
    const auto c = GetParam();
    EXPECT_EQ(SheetLayout::targetHeight(c.sheet, c.calendar, c.phase, c.kind), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetTarget,
    ::testing::Values(TargetCase{AppSheet::Kind::None, false, Phase::Idle, Kind::Note, 0},
                      TargetCase{AppSheet::Kind::Pick, false, Phase::Idle, Kind::Note, 4000},
                      TargetCase{AppSheet::Kind::Reminder, false, Phase::Idle, Kind::Note, 600},
                      TargetCase{AppSheet::Kind::Reminder, true, Phase::Idle, Kind::Note, 790},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Idle, Kind::Meeting, 390},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Recording, Kind::Note, 600},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Processing, Kind::Note, 430},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Processing, Kind::Call, 500},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Result, Kind::Note, 720},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Result, Kind::Meeting, 770},
                      TargetCase{AppSheet::Kind::Voice, false, Phase::Failed, Kind::Note, 360}));

TEST(SheetLayout, CardIsCappedByTheAvailableHeightPlusTheInset)
{
    // 700 high with a 20 inset: 670 available; the pick sheet takes all of it.
    EXPECT_EQ(SheetLayout::cardHeight(SheetLayout::availableHeight(700, 20), 4000, 20), 690);
    EXPECT_EQ(SheetLayout::cardHeight(SheetLayout::availableHeight(900, 0), 600, 0), 600);
}

struct ReleaseCase {
    double translation;
    double velocity;
    bool closes;
};

class SheetRelease : public ::testing::TestWithParam<ReleaseCase>
{
};

TEST_P(SheetRelease, ClosesPastTheDistanceOrTheFlick)
{
    const auto c = GetParam();
    EXPECT_EQ(SheetLayout::releaseCloses(c.translation, SheetLayout::predictedEnd(c.translation, c.velocity)), c.closes);
}

INSTANTIATE_TEST_SUITE_P(Drags, SheetRelease,
                         ::testing::Values(ReleaseCase{121, 0, true}, ReleaseCase{100, 0, false},
                                           ReleaseCase{120, 0, false}, ReleaseCase{40, 1000, true},
                                           ReleaseCase{-80, 0, false}, ReleaseCase{40, 400, false}));

TEST(SheetLayout, UpwardDragsAreDamped)
{
    EXPECT_EQ(SheetLayout::dragFor(60), 60);
    EXPECT_EQ(SheetLayout::dragFor(-60), -10);
}

TEST(SheetLayout, ChangeCurveByRule)
{
    using K = AppSheet::Kind;
    EXPECT_EQ(SheetLayout::changeMotion(true, K::Pick, K::None), quickEase());
    EXPECT_EQ(SheetLayout::changeMotion(false, K::Pick, K::None), markSpringSlow());
    EXPECT_EQ(SheetLayout::changeMotion(false, K::None, K::Pick), markSpringQuick());
    EXPECT_EQ(SheetLayout::changeMotion(false, K::Voice, K::Pick), sheetSpring());
    EXPECT_EQ(SheetLayout::changeMotion(false, K::None, K::Voice), sheetSpring());
}

TEST(SheetLayout, EachSheetIsMadeWithItsRecord)
{
    // The sheet asked for names its view and the record the view is made with.
    const struct {
        AppSheet sheet;
        const char *view;
        QVariantMap properties;
    } cases[] = {
        {AppSheet::editReminder("R1"), "sheet.reminder", {{"reminderId", "R1"}}},
        {AppSheet::editReminder("R2"), "sheet.reminder", {{"reminderId", "R2"}}},
        {AppSheet::of(AppSheet::Kind::Pick), "sheet.pick", {{"active", true}}},
        {AppSheet::of(AppSheet::Kind::Voice), "sheet.voice", {}},
        {AppSheet::none(), "", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SheetLayout::viewNameFor(c.sheet.kind).toStdString(), c.view);
        EXPECT_EQ(SheetLayout::viewPropertiesFor(c.sheet), c.properties) << c.view;
    }
}

TEST(SheetLayout, TheCloseButtonKeepsItsCornerAndAGap)
{
    // 18 from the edge, 32 wide, 10 of gap before a view's action.
    SheetLayout layout;
    EXPECT_EQ(layout.cornerReserve(), 60);
    EXPECT_GT(layout.cornerReserve(), layout.closeRight() + layout.closeSize());
}

struct BoardCase {
    int count;
    const char *word;
};

class BoardWord : public ::testing::TestWithParam<BoardCase>
{
};

TEST_P(BoardWord, RussianPlural)
{
    EXPECT_EQ(TabScreen::boardWord(GetParam().count, false), QString::fromUtf8(GetParam().word));
}

INSTANTIATE_TEST_SUITE_P(Counts, BoardWord,
                         ::testing::Values(BoardCase{1, "доска"}, BoardCase{2, "доски"}, BoardCase{4, "доски"},
                                           BoardCase{5, "досок"}, BoardCase{11, "досок"}, BoardCase{14, "досок"},
                                           BoardCase{0, "досок"}, BoardCase{21, "доска"}, BoardCase{111, "досок"},
                                           BoardCase{22, "доски"}));

TEST(TabScreen, EnglishBoardWordIsSingularOnlyForOne)
{
    EXPECT_EQ(TabScreen::boardWord(1, true), QString::fromUtf8("доска"));
    EXPECT_EQ(TabScreen::boardWord(21, true), QString::fromUtf8("досок"));
}

TEST(TabScreen, TitlesAndCounterLines)
{
    using T = AppTab::Value;
    EXPECT_EQ(TabScreen::titleFor(T::Tasks, true, true), QString::fromUtf8("Напоминания"));
    EXPECT_EQ(TabScreen::titleFor(T::Tasks, false, true), QString::fromUtf8("Проекты"));
    EXPECT_EQ(TabScreen::titleFor(T::Tasks, false, false), QString::fromUtf8("Задачи"));
    EXPECT_EQ(TabScreen::titleFor(T::Messages, false, false), QString::fromUtf8("Сообщения"));

    TabCounts c;
    c.openTasks = 0;
    c.urgentTasks = 0;
    c.boards = 3;
    c.openCards = 7;
    c.openAssignments = 4;
    c.overdueAssignments = 0;
    c.remindersAccess = true;
    c.openReminders = 5;
    EXPECT_EQ(TabScreen::subtitleFor(T::Tasks, false, false, c, false), QString::fromUtf8("0 открытых · 0 срочных"));
    EXPECT_EQ(TabScreen::subtitleFor(T::Tasks, false, true, c, false), QString::fromUtf8("3 доски · 7 открыто"));
    EXPECT_EQ(TabScreen::subtitleFor(T::Reminders, false, false, c, false),
              QString::fromUtf8("5 активных · в файлах календаря"));
    c.openReminders = 21;
    EXPECT_EQ(TabScreen::subtitleFor(T::Reminders, false, false, c, false),
              QString::fromUtf8("21 активное · в файлах календаря"));
    c.openTasks = 1;
    c.urgentTasks = 3;
    EXPECT_EQ(TabScreen::subtitleFor(T::Tasks, false, false, c, false), QString::fromUtf8("1 открытая · 3 срочных"));
    EXPECT_EQ(TabScreen::subtitleFor(T::Team, false, false, c, false),
              QString::fromUtf8("4 в работе · кому и что поручено"));
    c.overdueAssignments = 2;
    EXPECT_EQ(TabScreen::subtitleFor(T::Team, false, false, c, false), QString::fromUtf8("4 в работе · 2 просрочено"));
    c.remindersAccess = false;
    EXPECT_EQ(TabScreen::subtitleFor(T::Tasks, true, false, c, false),
              QString::fromUtf8("Напоминания в файлах календаря"));
    EXPECT_EQ(TabScreen::subtitleFor(T::Plans, false, false, c, false), QString::fromUtf8("Из совещаний и звонков"));
    EXPECT_FALSE(TabScreen::subtitleFor(T::Messages, false, false, c, false));
}

TEST(TabScreen, OpenCardsAndOverdue)
{
    EXPECT_FALSE(TabScreen::cardOpen(0, 1)); // one column: every card is done
    EXPECT_TRUE(TabScreen::cardOpen(1, 3));
    EXPECT_FALSE(TabScreen::cardOpen(2, 3));
    EXPECT_TRUE(TabScreen::cardOpen(-1, 0));
    EXPECT_FALSE(TabScreen::cardOpen(0, 0));
    const QDate today(2026, 3, 10);
    EXPECT_FALSE(TabScreen::overdue(today, today));
    EXPECT_TRUE(TabScreen::overdue(today.addDays(-1), today));
    EXPECT_FALSE(TabScreen::overdue(std::nullopt, today));
}

TEST(TabScreen, InspectorWidthCapAndSidebar)
{
    const auto app = AppScreen::of(AppScreen::Kind::App);
    const auto settings = AppScreen::of(AppScreen::Kind::Settings);
    const auto tab = AppDesk::of(AppDesk::Kind::Tab);
    EXPECT_TRUE(TabScreen::inspectorShownFor(1180, app, tab));
    EXPECT_FALSE(TabScreen::inspectorShownFor(1179, app, tab));
    EXPECT_EQ(TabScreen::maxColumnWidthFor(app, tab), 860);
    EXPECT_FALSE(TabScreen::inspectorShownFor(1400, app, AppDesk::of(AppDesk::Kind::Calls)));
    EXPECT_LT(TabScreen::maxColumnWidthFor(settings, tab), 0);
    EXPECT_FALSE(TabScreen::sidebarShownFor(settings));
    EXPECT_TRUE(TabScreen::sidebarShownFor(app));
    EXPECT_EQ(TabScreen::mainPageFor(AppScreen::plan(QUuid::createUuid()), tab), QString("screen.plan"));
    EXPECT_EQ(TabScreen::mainPageFor(app, AppDesk::board(QUuid::createUuid())), QString("desk.project"));
    EXPECT_EQ(TabScreen::mainPageFor(app, tab), QString("tab"));
}

TEST(ViewRegistry, OffersOnlyViewsThatArePresent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("View.qml");
    test::writeFile(file, "import QtQuick\nItem {}\n");
    auto *registry = ViewRegistry::shared();
    registry->add("tab.team", QUrl::fromLocalFile(file));
    registry->add("tab.reminders", QUrl::fromLocalFile(dir.filePath("Missing.qml")));
    EXPECT_TRUE(registry->has("tab.team"));
    EXPECT_FALSE(registry->has("tab.reminders"));
    EXPECT_EQ(TabScreen::offeredTabs(), QStringList{"team"});
    registry->add("tab.team", {});
    registry->add("tab.reminders", {});
    EXPECT_TRUE(TabScreen::offeredTabs().isEmpty());
}

TEST(ViewRegistry, ViewsOfferedAtStartAreKnown)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Slot.qml");
    test::writeFile(file, "import QtQuick\nItem {}\n");
    ViewRegistry::offer({{QStringLiteral("slot.demoBanner"), QUrl::fromLocalFile(file).toString()}});
    EXPECT_TRUE(ViewRegistry::shared()->names().contains("slot.demoBanner"));
    EXPECT_EQ(ViewRegistry::shared()->url("slot.demoBanner"), QUrl::fromLocalFile(file));
    ViewRegistry::shared()->add("slot.demoBanner", {});
}

TEST(RootRouting, PlainLookOutsideOnboardingOnly)
{
    const auto app = AppScreen::of(AppScreen::Kind::App);
    const auto onboarding = AppScreen::of(AppScreen::Kind::Onboarding);
    EXPECT_EQ(RootRouting::plainLookFor(app, "none"), true);
    EXPECT_EQ(RootRouting::plainLookFor(app, "capsule"), false);
    EXPECT_FALSE(RootRouting::plainLookFor(onboarding, "none"));
    EXPECT_TRUE(RootRouting::contentTokenFor(onboarding, "capsule"));
    EXPECT_FALSE(RootRouting::nightNapFor(onboarding));
    EXPECT_TRUE(RootRouting::nightNapFor(AppScreen::of(AppScreen::Kind::Settings)));
    // The update banner would lie over the first run's buttons.
    EXPECT_FALSE(RootRouting::offersUpdatesFor(onboarding));
    EXPECT_TRUE(RootRouting::offersUpdatesFor(app));
    EXPECT_TRUE(RootRouting::offersUpdatesFor(AppScreen::of(AppScreen::Kind::Settings)));
}

class Routing : public ::testing::Test
{
protected:
    test::ScopedHome home;
    SettingsSuite standard{"standard", home.path() + "/s.json"};
    SettingsSuite group{"group", home.path() + "/g.json"};
    AppModel model{&standard, &group};
};

TEST_F(Routing, RequestsSwitchTheDeskAndReset)
{
    model.setAskOpen(true); // set before the root view: not routed
    RootRouting routing(&model, nullptr);
    EXPECT_EQ(model.desk().kind, AppDesk::Kind::Tab);
    model.setAskOpen(false);
    model.setAskOpen(true);
    EXPECT_EQ(model.desk().kind, AppDesk::Kind::Assistant);
    EXPECT_FALSE(model.askOpen());
    model.setBriefingOpen(true);
    EXPECT_EQ(model.desk().kind, AppDesk::Kind::Briefing);
    EXPECT_FALSE(model.briefingOpen());
    model.setChatOpen(true);
    EXPECT_EQ(model.desk().kind, AppDesk::Kind::Messages);
    EXPECT_FALSE(model.chatOpen());
    const QUuid project = QUuid::createUuid();
    model.setOpenProject(project);
    EXPECT_EQ(model.desk(), AppDesk::board(project));
    EXPECT_TRUE(model.openProject().isNull());
}

TEST_F(Routing, TheBriefingShowsOverTheSettingsToo)
{
    model.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    RootRouting routing(&model, nullptr);
    model.setBriefingOpen(true);
    EXPECT_EQ(model.screen().kind, AppScreen::Kind::App);
    EXPECT_EQ(model.desk().kind, AppDesk::Kind::Briefing);
}

TEST_F(Routing, MascotStyleSetsThePlainLookExceptDuringOnboarding)
{
    model.setScreen(AppScreen::of(AppScreen::Kind::App));
    RootRouting routing(&model, nullptr);
    routing.setMascotStyle("none");
    EXPECT_TRUE(plainLook());
    model.setScreen(AppScreen::of(AppScreen::Kind::Onboarding));
    routing.setMascotStyle("capsule");
    EXPECT_TRUE(plainLook()); // untouched during onboarding
    model.setScreen(AppScreen::of(AppScreen::Kind::App));
    EXPECT_FALSE(plainLook());
}

namespace {

ShellPages::Offered offering(QStringList views)
{
    return [views](const QString &view) { return views.contains(view); };
}

} // namespace

TEST(ShellPages, TheShownTabIsAlwaysAnOfferedOne)
{
    using T = AppTab::Value;
    const struct {
        T wanted;
        QStringList offered;
        std::optional<T> shown;
    } cases[] = {
        {T::Plans, {"tab.tasks", "tab.reminders"}, T::Tasks},     // the start: plans is nobody's yet
        {T::Reminders, {"tab.tasks", "tab.reminders"}, T::Reminders},
        {T::Messages, {"tab.reminders", "tab.team"}, T::Team},   // the first in tab order
        {T::Tasks, {"tab.tasks"}, T::Tasks},
        {T::Team, {}, std::nullopt},
        {T::Team, {"desk.messages"}, std::nullopt},               // desk pages are no tabs
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShellPages::shownTab(c.wanted, offering(c.offered)), c.shown)
            << AppTab::raw(c.wanted).toStdString() << " of " << c.offered.join(',').toStdString();
}

TEST(ShellPages, TheMainPageFallsBackToTheTabColumn)
{
    const QUuid id("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    const AppScreen app = AppScreen::of(AppScreen::Kind::App);
    const struct {
        AppScreen screen;
        AppDesk desk;
        QStringList offered;
        QString page;
        QVariantMap properties;
    } cases[] = {
        {app, AppDesk::of(AppDesk::Kind::Tab), {}, "tab", {}},
        {app, AppDesk::of(AppDesk::Kind::Developer), {"desk.developer"}, "desk.developer", {}},
        {app, AppDesk::of(AppDesk::Kind::Developer), {}, "tab", {}},
        {app, AppDesk::of(AppDesk::Kind::Assistant), {"desk.developer"}, "tab", {}},
        {app, AppDesk::of(AppDesk::Kind::Messages), {"desk.messages"}, "desk.messages", {{"embedded", false}}},
        {app, AppDesk::board(id), {"desk.project"}, "desk.project", {{"projectId", "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"}}},
        {AppScreen::plan(id), AppDesk::of(AppDesk::Kind::Tab), {"screen.plan"}, "screen.plan",
         {{"meetingId", "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"}}},
        {AppScreen::plan(id), AppDesk::of(AppDesk::Kind::Tab), {}, "tab", {}},
        {AppScreen::of(AppScreen::Kind::Settings), AppDesk::of(AppDesk::Kind::Calls), {"screen.settings"},
         "screen.settings", {}},
        {AppScreen::of(AppScreen::Kind::Settings), AppDesk::of(AppDesk::Kind::Calls), {"desk.calls"}, "tab", {}},
    };
    for (const auto &c : cases) {
        const QString page = ShellPages::mainPage(c.screen, c.desk, offering(c.offered));
        EXPECT_EQ(page, c.page) << c.offered.join(',').toStdString();
        EXPECT_EQ(ShellPages::pageProperties(page, c.screen, c.desk), c.properties) << page.toStdString();
    }
    EXPECT_EQ(ShellPages::tabProperties(AppTab::Value::Messages), (QVariantMap{{"embedded", true}}));
    EXPECT_TRUE(ShellPages::tabProperties(AppTab::Value::Tasks).isEmpty());
}

TEST(ShellPages, RootBranchByScreenAndOnboardingOffered)
{
    const struct {
        AppScreen::Kind screen;
        QStringList offered;
        const char *branch;
    } cases[] = {
        {AppScreen::Kind::Onboarding, {"screen.onboarding"}, "onboarding"},
        {AppScreen::Kind::Onboarding, {}, "app"},
        {AppScreen::Kind::App, {"screen.onboarding"}, "app"},
        {AppScreen::Kind::Plan, {}, "page"},
        {AppScreen::Kind::Settings, {}, "page"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShellPages::rootBranch(AppScreen::of(c.screen), offering(c.offered)), QString(c.branch));
}
