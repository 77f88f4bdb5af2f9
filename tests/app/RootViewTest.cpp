#include "app/TabScreen.h"
#include "kit/Theme.h"
#include "kit/ViewRegistry.h"
#include "model/AppModel.h"
#include "team/DelegationFlow.h"
#include "team/HandOffOpener.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// The window of the program over the shared app model, with stand-in views.
class RootViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAppFonts();
        model = AppModel::shared();
        model->setScreen(AppScreen::of(AppScreen::Kind::App));
        model->setDesk(AppDesk::of(AppDesk::Kind::Tab));
        model->setTab(AppTab::Value::Plans);
        model->setSheet(AppSheet::none());
        ViewRegistry::shared()->add("tab.plans", QUrl("qrc:/testviews/TestTab.qml"));
        ViewRegistry::shared()->add("sheet.reminder", QUrl("qrc:/testviews/TestSheet.qml"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/Main.qml")));
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        ViewRegistry::shared()->add("tab.plans", {});
        ViewRegistry::shared()->add("sheet.reminder", {});
        ViewRegistry::shared()->add("cover.support", {});
        model->voiceShowsResult = nullptr;
        model->setSheet(AppSheet::none());
        model->setSupportOpen(false);
    }
    QQuickItem *item(const char *name) const { return window->findChild<QQuickItem *>(name); }
    void settle(int ms = 700) { test::waitFor([] { return false; }, ms); }
    QString grab(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath("screenshots");
        QDir().mkpath(dir);
        const QString path = dir + "/" + name + ".png";
        window->grabWindow().save(path);
        return path;
    }

    AppModel *model = nullptr;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(RootViewTest, LayersStackFromBackgroundToNotice)
{
    QQuickItem *root = item("rootView");
    ASSERT_NE(root, nullptr);
    QStringList order;
    for (QQuickItem *child : root->childItems())
        order << child->objectName();
    // Background, screen, covers, sheet host; the banner and notice on top by z.
    EXPECT_LT(order.indexOf("rootBackground"), order.indexOf("screenContent"));
    EXPECT_LT(order.indexOf("screenContent"), order.indexOf("sheetHost"));
    EXPECT_EQ(item("updateBannerSlot")->z(), 4);
    // The notice lies over the window's covers too.
    EXPECT_EQ(item("noticeCapsule")->z(), 60);
}

TEST_F(RootViewTest, ShowsTheOfferedTabAndLeavesOutTheRest)
{
    EXPECT_TRUE(test::waitFor([&] { return item("testTab") != nullptr; }));
    EXPECT_EQ(item("tabTitle")->property("text").toString(), QString("Планы"));
    EXPECT_EQ(item("tabSubtitle")->property("text").toString(), QString("Из совещаний и звонков"));
    // The sidebar is offered; a tab no area offers gives way to the first offered page.
    EXPECT_NE(item("sidebarSlot")->property("item").value<QObject *>(), nullptr);
    model->setTab(AppTab::Value::Messages);
    EXPECT_TRUE(test::waitFor([&] { return model->tab() != AppTab::Value::Messages; }));
    EXPECT_TRUE(ViewRegistry::shared()->has(TabScreen::tabViewName(model->tab())));
    EXPECT_TRUE(test::waitFor([&] { return item("tabColumn")->isVisible(); }));
    model->setTab(AppTab::Value::Plans);
    model->showNotice("checkmark", "Сохранено");
    settle();
    QQuickItem *content = item("tabContent");
    EXPECT_NE(content->property("item").value<QObject *>(), nullptr);
    EXPECT_NEAR(content->opacity(), 1, 0.01);
    grab("root-app");
}

// A tab that scrolls itself gets the height of the view below the header and
// the page around it does not scroll; a plain tab keeps its own height.
TEST_F(RootViewTest, ATabWithItsOwnListFillsTheView)
{
    EXPECT_TRUE(test::waitFor([&] { return item("testTab") != nullptr; }));
    auto *scroll = item("tabContent")->parentItem();
    while (scroll && !scroll->inherits("QQuickFlickable"))
        scroll = scroll->parentItem();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->property("contentHeight").toDouble(), item("testTab")->height());

    ViewRegistry::shared()->add("tab.plans", QUrl("qrc:/testviews/TestListTab.qml"));
    EXPECT_TRUE(test::waitFor([&] { return item("testListTab") != nullptr; }));
    settle();
    QQuickItem *tab = item("testListTab");
    EXPECT_NEAR(tab->height(), scroll->height() - 2, 0.5);
    EXPECT_NEAR(scroll->property("contentHeight").toDouble(), scroll->height(), 0.5);
}

TEST_F(RootViewTest, TappingTheNoticeRemovesIt)
{
    model->showNotice("checkmark", "Готово");
    EXPECT_TRUE(test::waitFor([&] { return item("noticeBody") != nullptr; }));
    settle(900);
    QQuickItem *body = item("noticeBody");
    const QPointF centre = body->mapToScene(QPointF(body->width() / 2, body->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_FALSE(model->notice().shown());
}

TEST_F(RootViewTest, AFailingSaveShowsALastingLineOverTheSheetsUntilASaveLands)
{
    QQuickItem *line = item("saveTrouble");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    // Over the window's whole content, sheets and covers included.
    EXPECT_EQ(line->parentItem(), window->contentItem());
    EXPECT_GT(line->z(), item("rootView")->z());
    TaskItem big;
    big.title = QString(3000, u'ж'); // 6 000 bytes: more than the limit below
    {
        test::FileSizeLimit full(4096);
        model->tasks()->add({big});
        EXPECT_FALSE(model->tasks()->flush());
    }
    ASSERT_TRUE(test::waitFor([&] { return line->isVisible(); }));
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("Не удалось сохранить — на диске нет места"));
    model->openSheet(AppSheet::Kind::Reminder);
    settle(model->nav()->noticeLifetimeMs + 300);
    EXPECT_TRUE(line->isVisible()) << "it outlives a notice";
    grab("root-save-trouble");

    model->closeSheet();
    model->tasks()->remove(model->tasks()->tasks().first()); // room again: this save lands
    EXPECT_TRUE(model->tasks()->flush());
    EXPECT_TRUE(test::waitFor([&] { return !line->isVisible(); }));
}

TEST_F(RootViewTest, SheetRisesAndClosesByEscape)
{
    model->setSheet(AppSheet::editReminder("R1"));
    EXPECT_TRUE(test::waitFor([&] { return item("testSheet") != nullptr; }));
    QQuickItem *card = item("sheetCard");
    ASSERT_NE(card, nullptr);
    settle(1500);
    EXPECT_NEAR(card->height(), 600, 0.5);
    EXPECT_NEAR(card->y(), window->height() - 600, 1);
    EXPECT_NEAR(card->width(), 680, 0.5);
    grab("root-sheet");

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    EXPECT_FALSE(model->sheet().shown());
}

TEST_F(RootViewTest, OnboardingShowsNoAppScreen)
{
    // Onboarding that no area offers keeps the main screen up.
    const QUrl offered = ViewRegistry::shared()->url("screen.onboarding");
    ViewRegistry::shared()->add("screen.onboarding", {});
    model->setScreen(AppScreen::of(AppScreen::Kind::Onboarding));
    settle();
    EXPECT_NE(item("appScreen"), nullptr);

    ViewRegistry::shared()->add("screen.onboarding", QUrl("qrc:/testviews/TestSheet.qml"));
    EXPECT_TRUE(test::waitFor([&] { return item("appScreen") == nullptr; }));
    model->setScreen(AppScreen::of(AppScreen::Kind::App));
    EXPECT_TRUE(test::waitFor([&] { return item("appScreen") != nullptr; }));
    ViewRegistry::shared()->add("screen.onboarding", offered);
}

// Each host hands the view it shows the app model: the tab column, the sheet,
// a cover and the first-run screen.
TEST_F(RootViewTest, HostsHandTheirViewsTheAppModel)
{
    const QUrl onboarding = ViewRegistry::shared()->url("screen.onboarding");
    ViewRegistry::shared()->add("cover.support", QUrl("qrc:/testviews/TestSheet.qml"));
    const struct {
        const char *host;
        std::function<void()> raise;
    } cases[] = {
        {"tabContent", [] {}},
        {"sheetContent", [&] { model->setSheet(AppSheet::editReminder("R5")); }},
        {"cover.support", [&] { model->setSupportOpen(true); }},
        {"onboardingSlot", [&] {
             ViewRegistry::shared()->add("screen.onboarding", QUrl("qrc:/testviews/TestSheet.qml"));
             model->setScreen(AppScreen::of(AppScreen::Kind::Onboarding));
         }},
    };
    for (const auto &c : cases) {
        c.raise();
        const auto handed = [&]() -> QObject * {
            QQuickItem *host = item(c.host);
            QObject *view = host ? host->property("item").value<QObject *>() : nullptr;
            return view ? view->property("app").value<QObject *>() : nullptr;
        };
        EXPECT_TRUE(test::waitFor([&] { return handed() != nullptr; })) << c.host;
        EXPECT_EQ(handed(), model) << c.host;
    }
    model->setScreen(AppScreen::of(AppScreen::Kind::App));
    EXPECT_TRUE(test::waitFor([&] { return item("appScreen") != nullptr; }));
    ViewRegistry::shared()->add("screen.onboarding", onboarding);
}

namespace {

// A slow vertical drag on the window, in steps of 10 points.
void dragDown(QQuickWindow *window, QPoint from, int distance)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int d = 10; d <= distance; d += 10)
        QTest::mouseMove(window, from + QPoint(0, d), 40);
    QTest::qWait(120); // rest before letting go: no flick
    QTest::mouseMove(window, from + QPoint(0, distance), 40);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, distance), 40);
}

} // namespace

TEST_F(RootViewTest, SheetClosesByALongDragAndSpringsBackFromAShortOne)
{
    model->setSheet(AppSheet::editReminder("R2"));
    settle(1500);
    QQuickItem *card = item("sheetCard");
    const QPoint grip(int(window->width() / 2), int(card->y() + 120));
    dragDown(window, grip, 90);
    settle(600);
    EXPECT_TRUE(model->sheet().shown());
    EXPECT_NEAR(card->y(), window->height() - 600, 2);
    dragDown(window, grip, 150);
    EXPECT_FALSE(model->sheet().shown());
}

TEST_F(RootViewTest, BackdropTapCloses_UnlessTheVoiceSheetShowsItsResult)
{
    model->setSheet(AppSheet::editReminder("R3"));
    settle(1200);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(model->sheet().shown());

    model->voiceShowsResult = [] { return true; };
    model->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    settle(1200);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    EXPECT_TRUE(model->sheet().shown());
}

TEST_F(RootViewTest, WithoutASheetTheHostTakesNoInput)
{
    ASSERT_TRUE(test::waitFor([&] { return item("testTabTarget") != nullptr; }));
    // The tab comes in with a short slide: clicked once it is in place.
    ASSERT_TRUE(test::waitFor([&] { return item("tabContent")->opacity() == 1.0 && item("tabContent")->y() == 2.0; }));
    settle(300);
    QQuickItem *host = item("sheetHost");
    QQuickItem *target = item("testTabTarget");
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    // The host lies over the whole window, the tab beneath it.
    ASSERT_TRUE(host->contains(host->mapFromScene(centre)));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(target->property("taps").toInt(), 1) << "the click stopped at the sheet host";

    // With a sheet up the same click goes no further than the host.
    model->setSheet(AppSheet::editReminder("R4"));
    settle(1200);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(target->property("taps").toInt(), 1);
}

TEST_F(RootViewTest, ACoverComesUpOnlyWhenItsViewIsOfferedAndClosesBackItsRequest)
{
    model->setSupportOpen(true);
    settle(300);
    QQuickItem *cover = item("cover.support");
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->property("presented").toBool()); // no support area yet
    model->setSupportOpen(false);

    ViewRegistry::shared()->add("cover.support", QUrl("qrc:/testviews/TestSheet.qml"));
    model->setSupportOpen(true);
    EXPECT_TRUE(test::waitFor([&] { return cover->property("presented").toBool(); }));
    settle(800);
    grab("root-cover");
    auto *close = item("frameClose");
    ASSERT_NE(close, nullptr);
    const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_FALSE(model->supportOpen());

    model->setSupportOpen(true); // Escape closes it too
    EXPECT_TRUE(test::waitFor([&] { return cover->property("presented").toBool(); }));
    settle(300);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(model->supportOpen());
}

TEST_F(RootViewTest, PlainLookFollowsTheMascotStyle)
{
    QQuickItem *root = item("rootView");
    root->setProperty("mascotStyle", "none");
    EXPECT_TRUE(plainLook());
    settle(500);
    grab("root-plain");
    root->setProperty("mascotStyle", "capsule");
    EXPECT_FALSE(plainLook());
}

TEST_F(RootViewTest, CommandSheetTakesTheWholeHeightWithoutAGrabber)
{
    ViewRegistry::shared()->add("sheet.pick", QUrl("qrc:/testviews/TestSheet.qml"));
    model->setSheet(AppSheet::of(AppSheet::Kind::Pick));
    settle(1500);
    QQuickItem *card = item("sheetCard");
    EXPECT_NEAR(card->height(), window->height() - 50, 1);
    EXPECT_FALSE(item("sheetGrabber")->isVisible());
    grab("root-pick");
    model->setSheet(AppSheet::none());
    ViewRegistry::shared()->add("sheet.pick", {});
}

namespace {

// Every scheme has a program; the links asked for are kept, none opens.
class RecordingOpener final : public HandOffOpener
{
public:
    SchemeHandlers handlers() override { return {true, true, true, true}; }
    void open(const QUrl &link, std::function<void(bool)> done) override
    {
        links << link.toString();
        done(false);
    }
    QStringList links;
};

} // namespace

TEST_F(RootViewTest, HandOffChoiceIsPickedFromTheKeyboard)
{
    // Return on the choice that has the keyboard, after as many Downs.
    const struct {
        int downs;
        const char *link;
    } cases[] = {
        {0, "tg://resolve?phone=79161234567"},
        {1, "whatsapp://send?phone=79161234567&text=A"},
    };
    for (const auto &c : cases) {
        RecordingOpener opener;
        HandOffOpener::setShared(&opener);
        Delegation d;
        d.id = QUuid::createUuid();
        d.person = QStringLiteral("Оля");
        model->delegations()->chooseMessenger(d, QStringLiteral("79161234567"), QStringLiteral("A"), std::nullopt, {});
        QQuickItem *cover = item("cover.handOff");
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(test::waitFor([&] { return cover->property("presented").toBool(); }));
        settle(500);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(opener.links.join(QLatin1Char(' ')).toStdString(), c.link) << c.downs;
        model->delegations()->dismissHandOff();
        EXPECT_TRUE(test::waitFor([&] { return !cover->property("presented").toBool(); }));
        settle(500);
        HandOffOpener::setShared(nullptr);
    }
}
