#include "kit/Theme.h"
#include "kit/UnseenMissedCalls.h"
#include "kit/ViewRegistry.h"
#include "desktop/InspectorModel.h"
#include "desktop/NavigationPort.h"
#include "desktop/SidebarModel.h"
#include "onboarding/OnboardingFlow.h"
#include "settings/SettingsScreenModel.h"
#include "model/AppModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// Collects every message Qt reports while it lives.
class WarningSink
{
public:
    WarningSink()
    {
        sink() = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith("QStandardPaths"))
                *sink() << text;
        });
    }
    ~WarningSink() { qInstallMessageHandler(m_previous); sink() = nullptr; }
    const QStringList &lines() const { return m_lines; }

private:
    static QStringList *&sink()
    {
        static QStringList *s = nullptr;
        return s;
    }
    QStringList m_lines;
    QtMessageHandler m_previous;
};

void resetNavigation(AppModel *m)
{
    m->setScreen(AppScreen::of(AppScreen::Kind::App));
    m->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    m->setTab(AppTab::Value::Plans);
    m->setShowProjects(false);
    m->setSheet(AppSheet::none());
}

} // namespace

TEST(DesktopViews, EveryOfferedViewLoadsWithoutWarnings)
{
    registerAppFonts();
    resetNavigation(AppModel::shared());
    WarningSink warnings;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QStringList views{"slot.sidebar", "slot.inspector", "screen.settings", "screen.onboarding", "page.launch"};
    QStringList pages{"Settings/SchedulePage.qml", "Settings/OwnModelPage.qml", "Settings/MascotPage.qml",
                      "Settings/PrivacyPage.qml", "Onboarding/ScheduleStep.qml", "Onboarding/MascotStep.qml",
                      "Onboarding/ConsentStep.qml", "Onboarding/HelperStep.qml"};
    // The views and the settings pages are handed the app model; the first-run steps take nothing.
    const QVariantMap app{{"app", QVariant::fromValue<QObject *>(AppModel::shared())}};
    QList<std::pair<QUrl, QVariantMap>> urls;
    for (const QString &view : views) {
        ASSERT_TRUE(ViewRegistry::shared()->has(view)) << view.toStdString();
        urls.append({ViewRegistry::shared()->url(view), app});
    }
    for (const QString &page : pages)
        urls.append({QUrl("qrc:/qt/qml/Dunmar/" + page), page.startsWith("Settings/") ? app : QVariantMap()});
    for (const auto &[url, properties] : urls) {
        QQmlComponent component(&engine, url);
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        EXPECT_TRUE(object) << url.toString().toStdString() << " " << component.errorString().toStdString();
    }
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join("\n").toStdString();
}

TEST(DesktopViews, NavigationPortOverTheAppModelsNavigation)
{
    AppModel *m = AppModel::shared();
    resetNavigation(m);
    m->openMeetingPlan(QUuid::createUuid());
    NavigationOf nav(m->nav());
    EXPECT_EQ(nav.state().screen, "plan");
    EXPECT_EQ(nav.state().tab, "plans");

    nav.setScreen("app");
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    nav.setDesk("calls");
    EXPECT_EQ(m->desk(), AppDesk::of(AppDesk::Kind::Calls));
    nav.setTab("reminders");
    EXPECT_EQ(m->tab(), AppTab::Value::Reminders);
    nav.setShowProjects(true);
    EXPECT_TRUE(m->showProjects());
    nav.openSheet("pick");
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Pick));
    m->setChatUnread(7);

    NavState expected;
    expected.screen = "app";
    expected.desk = "calls";
    expected.tab = "reminders";
    expected.showProjects = true;
    expected.chatUnread = 7;
    EXPECT_EQ(nav.state(), expected);

    // Names that are no case, and cases that need an id, change nothing.
    nav.setDesk("nowhere");
    nav.setTab("");
    nav.setTab("Tasks");
    nav.setScreen("plan");
    nav.setDesk("project");
    nav.openSheet("reminder");
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Pick));
    EXPECT_EQ(nav.state(), expected);
    m->setChatUnread(0);
    resetNavigation(m);
}

TEST(DesktopViews, SidebarOpensTheFirstOfferedPageAndFollowsTheModel)
{
    AppModel *m = AppModel::shared();
    // The plans tab, taken out of the offer here so that the first offered page is chosen.
    const QUrl plansTab = ViewRegistry::shared()->url("tab.plans");
    ViewRegistry::shared()->add("tab.plans", {});
    resetNavigation(m);
    ASSERT_FALSE(ViewRegistry::shared()->has("tab.plans"));
    SidebarModel sidebar;
    sidebar.setNavigation(m->nav());
    EXPECT_EQ(m->tab(), AppTab::Value::Plans); // a change settles first
    EXPECT_TRUE(test::waitFor([&] { return m->tab() == AppTab::Value::Tasks; }));
    EXPECT_FALSE(m->showProjects());
    EXPECT_TRUE(sidebar.entryMap().value("tasks").toMap().value("highlighted").toBool());

    sidebar.choose("reminders");
    EXPECT_EQ(m->tab(), AppTab::Value::Reminders);
    EXPECT_TRUE(sidebar.entryMap().value("reminders").toMap().value("highlighted").toBool());
    EXPECT_FALSE(sidebar.entryMap().value("tasks").toMap().value("highlighted").toBool());

    sidebar.choose("settings");
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Settings));
    EXPECT_EQ(m->tab(), AppTab::Value::Reminders);
    // Entries whose page is not offered stay out; the voice button shows with its sheet.
    const QUrl callsPage = ViewRegistry::shared()->url("desk.calls");
    ViewRegistry::shared()->add("desk.calls", {});
    EXPECT_FALSE(sidebar.entryMap().contains("calls"));
    ViewRegistry::shared()->add("desk.calls", callsPage);
    EXPECT_TRUE(sidebar.voiceShown());
    // While the flow records the button names the recording and brings its sheet.
    sidebar.setRecording(true);
    EXPECT_EQ(sidebar.voiceTitle(), "Идёт запись");
    sidebar.startVoice();
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Voice));
    sidebar.setRecording(false);
    EXPECT_EQ(sidebar.voiceTitle(), "Сказать Дунмару");
    sidebar.startVoice();
    EXPECT_EQ(m->sheet(), AppSheet::of(AppSheet::Kind::Pick));
    resetNavigation(m);
    ViewRegistry::shared()->add("tab.plans", plansTab);
}

TEST(DesktopViews, FirstRunReachesTheDesktopInAWindow)
{
    registerAppFonts();
    AppModel *m = AppModel::shared();
    resetNavigation(m);
    m->setScreen(AppScreen::of(AppScreen::Kind::Onboarding));
    // Rows in the inspector's panes: a meeting that runs now and a burning task.
    const QDateTime now = QDateTime::currentDateTime();
    m->calendar()->addEvent("Планёрка", now.addSecs(-60), 30, {"Иван", "Ольга"});
    m->calendar()->refresh();
    TaskItem urgent;
    urgent.title = "Позвонить поставщику";
    urgent.priority = TaskItem::Priority::Urgent;
    urgent.dueDate = now.addDays(-1);
    m->tasks()->add({urgent});
    WarningSink warnings;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    auto item = [&](const char *name) { return window->findChild<QQuickItem *>(name); };
    auto grab = [&](const QString &name) {
        const QString dir = QDir::current().absoluteFilePath("screenshots");
        QDir().mkpath(dir);
        window->grabWindow().save(dir + "/" + name + ".png");
    };

    ASSERT_TRUE(test::waitFor([&] { return item("onboardingScreen") != nullptr; }));
    test::pause(400);
    grab("desktop-onboarding");
    QObject *flow = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        QQuickItem *screen = item("onboardingScreen");
        flow = screen ? screen->property("flow").value<QObject *>() : nullptr;
        return flow != nullptr;
    }));
    // The keyboard alone moves on: Return on the focused "Далее".
    window->requestActivate();
    ASSERT_NE(window->activeFocusItem(), nullptr);
    EXPECT_EQ(window->activeFocusItem()->objectName(), "onboardingNext");
    const QPointer<QObject> held(flow);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(held) << "the first-run screen was made again under the test";
    EXPECT_EQ(flow->property("index").toInt(), 1);
    QMetaObject::invokeMethod(flow, "finish");
    EXPECT_TRUE(m->settings()->onboarded());
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    ASSERT_TRUE(test::waitFor([&] { return item("desktopSidebar") != nullptr; }));
    test::pause(400);
    grab("desktop-main");
    EXPECT_EQ(m->tab(), AppTab::Value::Plans); // the state's tab, offered by the plans area

    m->showScreen(AppScreen::Kind::Settings);
    ASSERT_TRUE(test::waitFor([&] { return item("settingsScreen") != nullptr; }));
    test::pause(400);
    grab("desktop-settings");
    resetNavigation(m);
    test::pause(400);
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join("\n").toStdString();
}

TEST(DesktopViews, SettingsBackAndIntroductionOverTheAppModel)
{
    AppModel *m = AppModel::shared();
    resetNavigation(m);
    m->setDesk(AppDesk::of(AppDesk::Kind::Calls));
    m->showScreen(AppScreen::Kind::Settings);
    SettingsScreenModel screen;
    screen.setNavigation(m->nav());
    screen.choose("Конфиденциальность");
    screen.back();
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_EQ(m->desk(), AppDesk::of(AppDesk::Kind::Calls)); // the page before settings stays

    m->showScreen(AppScreen::Kind::Settings);
    screen.choose("Знакомство с Дунмаром");
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Onboarding));
    EXPECT_EQ(screen.page(), "privacy"); // the introduction is no page
    resetNavigation(m);
}

TEST(DesktopViews, FirstRunStepsAndEnd)
{
    AppModel *m = AppModel::shared();
    resetNavigation(m);
    m->settings()->setOnboarded(false);
    m->showScreen(AppScreen::Kind::Onboarding);
    OnboardingFlow flow;
    flow.setNavigation(m->nav());
    flow.setPreferences(m->settings());
    flow.setServices(m);

    QStringList keys;
    QStringList buttons;
    EXPECT_FALSE(flow.canGoBack());
    EXPECT_EQ(flow.progress(), "Шаг 1 из 4");
    for (int i = 0; i < flow.count(); ++i) {
        keys << flow.stepKey();
        buttons << flow.nextTitle();
        if (i + 1 < flow.count())
            flow.next();
    }
    EXPECT_EQ(keys, QStringList({"schedule", "mascot", "helper", "consent"}));
    EXPECT_EQ(buttons, QStringList({"Далее", "Далее", "Далее", "Начать"}));
    EXPECT_EQ(flow.progress(), "Шаг 4 из 4");
    flow.back();
    EXPECT_EQ(flow.stepKey(), "helper");
    EXPECT_EQ(flow.title(), "Помощник всегда под рукой");
    EXPECT_EQ(flow.stepSource().toString(), "qrc:/qt/qml/Dunmar/Onboarding/HelperStep.qml");
    flow.back();
    EXPECT_EQ(flow.stepKey(), "mascot");
    EXPECT_TRUE(flow.canGoBack());
    EXPECT_EQ(flow.stepSource().toString(), "qrc:/qt/qml/Dunmar/Onboarding/MascotStep.qml");
    flow.back();
    flow.back(); // at the first step: stays
    EXPECT_EQ(flow.index(), 0);
    EXPECT_FALSE(m->settings()->onboarded()); // nothing is marked before the end

    int finished = 0;
    QObject::connect(&flow, &OnboardingFlow::finished, [&] { ++finished; });
    flow.next();
    flow.next();
    flow.next();
    flow.next(); // past the last step: the end
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(m->settings()->onboarded());
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::App));
    resetNavigation(m);
}

TEST(DesktopViews, AReplayedTourIsLeftForTheSettings)
{
    AppModel *m = AppModel::shared();
    resetNavigation(m);
    const bool onboarded = m->settings()->onboarded();

    // A first run cannot be left: the user has not finished it yet.
    m->settings()->setOnboarded(false);
    m->showScreen(AppScreen::Kind::Onboarding);
    {
        OnboardingFlow flow;
        flow.setNavigation(m->nav());
        flow.setPreferences(m->settings());
        EXPECT_FALSE(flow.canLeave());
        flow.leave();
        EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Onboarding));
    }

    // A replay from the settings goes back there from any step, marking nothing.
    m->settings()->setOnboarded(true);
    m->showScreen(AppScreen::Kind::Settings);
    SettingsScreenModel settings;
    settings.setNavigation(m->nav());
    settings.choose("Знакомство с Дунмаром");
    ASSERT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Onboarding));
    OnboardingFlow flow;
    flow.setNavigation(m->nav());
    flow.setPreferences(m->settings());
    flow.setServices(m);
    int finished = 0;
    QObject::connect(&flow, &OnboardingFlow::finished, [&] { ++finished; });
    EXPECT_TRUE(flow.canLeave());
    EXPECT_EQ(flow.leaveTitle(), "Закрыть");
    flow.next();
    flow.leave();
    EXPECT_EQ(m->screen(), AppScreen::of(AppScreen::Kind::Settings));
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(flow.servicesStarted());

    m->settings()->setOnboarded(onboarded);
    resetNavigation(m);
}

TEST(DesktopViews, TheFocusedControlOfAStepIsScrolledIntoSight)
{
    struct Case {
        const char *what;
        qreal contentY, viewHeight, contentHeight, top, bottom, expected;
    };
    // Margin 12 in every case.
    const Case cases[] = {
        {"already in sight", 0, 400, 1000, 100, 150, 0},
        {"below the fold", 0, 400, 1000, 500, 550, 162},
        {"above the view", 300, 400, 1000, 200, 240, 188},
        {"at the very end", 0, 400, 1000, 960, 995, 600},
        {"at the very top", 100, 400, 1000, 5, 30, 0},
        {"taller than the view: its top", 0, 400, 1000, 300, 800, 288},
        {"content that fits", 0, 400, 300, 250, 290, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingFlow::revealY(c.contentY, c.viewHeight, c.contentHeight, c.top, c.bottom, 12), c.expected)
            << c.what;
}

TEST(DesktopViews, InspectorTicksABurningTaskOff)
{
    AppModel *m = AppModel::shared();
    InspectorModel inspector;
    inspector.setTasks(m->tasks());
    inspector.setReminders(m->reminders());
    TaskItem t;
    t.title = "Сдать отчёт";
    t.priority = TaskItem::Priority::Urgent;
    m->tasks()->add({t});
    auto burningTitles = [&] {
        QStringList out;
        for (const QVariant &p : inspector.panes())
            if (p.toMap().value("key") == "burning")
                for (const QVariant &r : p.toMap().value("rows").toList())
                    out << r.toMap().value("title").toString();
        return out;
    };
    ASSERT_TRUE(burningTitles().contains("Сдать отчёт"));
    int changes = 0;
    QObject::connect(&inspector, &InspectorModel::changed, [&] { ++changes; });
    inspector.tickTask(t.id.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(burningTitles().contains("Сдать отчёт"));
    EXPECT_TRUE(m->tasks()->task(t.id)->done);
    EXPECT_GE(changes, 1);
    inspector.tickTask("not an id"); // nothing happens
    // No calendar: the meetings pane offers the connect button instead of rows.
    const QVariantMap meetings = inspector.panes().first().toMap();
    EXPECT_EQ(meetings.value("key"), "meetings");
    EXPECT_EQ(meetings.value("connect"), "Подключить Календарь");
}

TEST(DesktopViews, TheCallsEntryCarriesTheUnseenMissedCalls)
{
    AppModel *m = AppModel::shared();
    resetNavigation(m);
    ASSERT_TRUE(ViewRegistry::shared()->has("desk.calls"));
    auto *missed = UnseenMissedCalls::shared();
    missed->setCount(0);
    SidebarModel sidebar;
    sidebar.setNavigation(m->nav());
    const auto calls = [&] { return sidebar.entryMap().value("calls").toMap(); };
    ASSERT_FALSE(calls().isEmpty());
    EXPECT_EQ(calls().value("title").toString(), QString("Звонки"));
    EXPECT_EQ(calls().value("badge").toString(), QString());

    // Each change of the count reaches the entry at once, in the alert role.
    QSignalSpy changed(&sidebar, &SidebarModel::changed);
    const std::pair<int, const char *> steps[] = {{3, "3"}, {1, "1"}, {0, ""}, {12, "12"}};
    for (const auto &[count, badge] : steps) {
        SCOPED_TRACE(count);
        const int before = int(changed.count());
        missed->setCount(count);
        EXPECT_GT(int(changed.count()), before);
        EXPECT_EQ(calls().value("badge").toString(), QString::fromLatin1(badge));
        if (count > 0)
            EXPECT_EQ(calls().value("badgeRole").toString(), QString("alert"));
    }
    missed->setCount(0);
    resetNavigation(m);
}
