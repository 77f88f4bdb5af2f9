#include "app/SheetLayout.h"
#include "app/TabScreen.h"
#include "kit/ModalLayer.h"
#include "kit/Theme.h"
#include "kit/ViewRegistry.h"
#include "model/AppModel.h"
#include "team/DelegationFlow.h"
#include "team/HandOffOpener.h"

#include <QDir>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/HeldViewServer.h"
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
        // Input reaches the items only once the window is on screen.
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    }
    void TearDown() override
    {
        ViewRegistry::shared()->add("tab.plans", {});
        ViewRegistry::shared()->add("tab.team", {});
        ViewRegistry::shared()->add("sheet.reminder", {});
        ViewRegistry::shared()->add("cover.support", {});
        ViewRegistry::shared()->add("cover.person", {});
        ViewRegistry::shared()->add("screen.plan", {});
        model->setOpenPerson({});
        model->setScreen(AppScreen::of(AppScreen::Kind::App));
        model->voiceShowsResult = nullptr;
        model->setSheet(AppSheet::none());
        model->setSupportOpen(false);
    }
    QQuickItem *item(const char *name) const { return window->findChild<QQuickItem *>(name); }
    void settle(int ms = 700) { test::pause(ms); }
    // The sheet's card has come to its place: its height and top where the
    // host puts them, no drag left. The card's motions end on these values.
    bool sheetAtRest()
    {
        QQuickItem *host = item("sheetHost");
        QQuickItem *card = item("sheetCard");
        return test::waitFor([&] {
            const double height = host->property("cardHeight").toDouble();
            return host->property("up").toBool() && host->property("drag").toDouble() == 0 && card->height() == height
                   && card->y() == host->height() - height;
        });
    }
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
    // The messages tab taken out of the registry for this: no area offers it then.
    const QUrl messages = ViewRegistry::shared()->url("tab.messages");
    ViewRegistry::shared()->add("tab.messages", {});
    model->setTab(AppTab::Value::Messages);
    EXPECT_TRUE(test::waitFor([&] { return model->tab() != AppTab::Value::Messages; }));
    ViewRegistry::shared()->add("tab.messages", messages);
    EXPECT_TRUE(ViewRegistry::shared()->has(TabScreen::tabViewName(model->tab())));
    EXPECT_TRUE(test::waitFor([&] { return item("tabColumn")->isVisible(); }));
    model->setTab(AppTab::Value::Plans);
    model->showNotice("checkmark", "Сохранено");
    QQuickItem *content = item("tabContent");
    EXPECT_TRUE(test::waitFor([&] { return item("testTab") != nullptr && content->opacity() == 1.0; })); // came in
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
    QQuickItem *tab = item("testListTab");
    // Laid out once the page's content height follows the tab's.
    EXPECT_TRUE(test::waitFor([&] { return scroll->property("contentHeight").toDouble() < scroll->height() + 1; }));
    EXPECT_NEAR(tab->height(), scroll->height() - 2, 0.5);
    EXPECT_NEAR(scroll->property("contentHeight").toDouble(), scroll->height(), 0.5);
}

TEST_F(RootViewTest, TappingTheNoticeRemovesIt)
{
    model->showNotice("checkmark", "Готово");
    // Tapped once it has come in: at its place, fully shown.
    QQuickItem *body = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        body = item("noticeBody");
        return body && body->parentItem()->y() == 0 && body->parentItem()->opacity() == 1.0;
    }));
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
    ASSERT_TRUE(sheetAtRest());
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
    ASSERT_TRUE(test::waitFor([&] { return item("testSheet") != nullptr; }));
    ASSERT_TRUE(sheetAtRest());
    QQuickItem *card = item("sheetCard");
    const QPoint grip(int(window->width() / 2), int(card->y() + 120));
    dragDown(window, grip, 90);
    ASSERT_TRUE(sheetAtRest()); // sprung back
    EXPECT_TRUE(model->sheet().shown());
    EXPECT_NEAR(card->y(), window->height() - 600, 2);
    dragDown(window, grip, 150);
    EXPECT_FALSE(model->sheet().shown());

    // A busy program gets the moves merged into one: that move and the release close it.
    model->setSheet(AppSheet::editReminder("R2"));
    ASSERT_TRUE(test::waitFor([&] { return item("testSheet") != nullptr; }));
    ASSERT_TRUE(sheetAtRest());
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, grip + QPoint(0, 150));
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(0, 150));
    EXPECT_FALSE(model->sheet().shown());
}

TEST_F(RootViewTest, BackdropTapCloses_UnlessTheVoiceSheetShowsItsResult)
{
    model->setSheet(AppSheet::editReminder("R3"));
    ASSERT_TRUE(sheetAtRest());
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(model->sheet().shown());

    model->voiceShowsResult = [] { return true; };
    model->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    ASSERT_TRUE(sheetAtRest());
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
    ASSERT_TRUE(sheetAtRest());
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
    ASSERT_TRUE(test::waitFor([&] { return item("testSheet") != nullptr; }));
    ASSERT_TRUE(sheetAtRest());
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
        // The keys go once the first choice has the keyboard.
        const QString first = model->delegations()->handOffView().value("choices").toStringList().value(0);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_TRUE(test::waitFor([&] {
            QQuickItem *focus = window->activeFocusItem();
            return cover->property("presented").toBool() && focus && ModalLayer::inside(focus, cover)
                   && focus->property("text").toString() == first;
        })) << c.downs;
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(opener.links.join(QLatin1Char(' ')).toStdString(), c.link) << c.downs;
        model->delegations()->dismissHandOff();
        // Down and its view gone: the next one comes up anew.
        EXPECT_TRUE(test::waitFor([&] {
            return !cover->isVisible() && cover->property("item").value<QObject *>() == nullptr;
        }));
        HandOffOpener::setShared(nullptr);
    }
}

namespace {

// One step of a story of records: open the record, or close what is up.
struct RecordStep
{
    const char *open; // null: close
};

} // namespace

TEST_F(RootViewTest, TheSheetShowsTheRecordItWasLastOpenedWith)
{
    // Each story ends with the record last opened; the view shows it.
    const struct {
        const char *what;
        std::vector<RecordStep> steps;
    } stories[] = {
        {"open A, close, open B", {{"A"}, {nullptr}, {"B"}}},
        {"open A, then B without closing", {{"A"}, {"B"}}},
        {"A deleted (its view closed the sheet), then B", {{"A"}, {nullptr}, {"B"}, {nullptr}, {"C"}}},
    };
    for (const auto &story : stories) {
        QString last;
        for (const RecordStep &step : story.steps) {
            if (step.open) {
                last = QString::fromUtf8(step.open);
                model->nav()->openSheet(AppSheet::Kind::Reminder, last);
                EXPECT_TRUE(test::waitFor([&] {
                    QQuickItem *sheet = item("testSheet");
                    return sheet && sheet->property("reminderId").toString() == last;
                })) << story.what << ": " << last.toStdString();
            } else {
                model->closeSheet();
                EXPECT_TRUE(test::waitFor([&] { return !item("sheetHost")->isVisible(); })) << story.what;
            }
        }
        EXPECT_EQ(item("testSheet")->property("reminderId").toString(), last) << story.what;
        model->closeSheet();
        EXPECT_TRUE(test::waitFor([&] { return !item("sheetHost")->isVisible(); }));
    }
}

TEST_F(RootViewTest, TheSheetsCloseButtonKeepsItsCorner)
{
    model->nav()->openSheet(AppSheet::Kind::Reminder, "R5");
    ASSERT_TRUE(test::waitFor([&] { return item("testSheet") != nullptr; }));
    QQuickItem *sheet = item("testSheet");
    QQuickItem *close = item("sheetClose");
    QQuickItem *card = item("sheetCard");
    ASSERT_TRUE(test::waitFor([&] { return sheet->property("cornerReserve").toDouble() > 0; }));
    // The reserve reaches from the card's right edge past the whole button.
    const double reserve = sheet->property("cornerReserve").toDouble();
    const QRectF button = close->mapRectToItem(card, QRectF(0, 0, close->width(), close->height()));
    EXPECT_GE(reserve, card->width() - button.left());
}

TEST_F(RootViewTest, ThePlanPageShowsTheMeetingItWasOpenedWith)
{
    ViewRegistry::shared()->add("screen.plan", QUrl("qrc:/testviews/TestRecord.qml"));
    const QUuid meetings[] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    // One plan after another, straight from the one shown (as a link does).
    for (const QUuid &meeting : meetings) {
        model->openMeetingPlan(meeting);
        const QString id = meeting.toString(QUuid::WithoutBraces).toUpper();
        EXPECT_TRUE(test::waitFor([&] {
            QQuickItem *page = item("testRecord");
            return page && page->property("meetingId").toString() == id;
        })) << id.toStdString();
    }
}

// The page that comes over the main screen has the keyboard, on the first
// trip and on those after a way back. The main screen stays beneath it, holding
// its own page, and never takes the focus, which would go with it.
TEST_F(RootViewTest, ThePageThatReplacesTheScreenHasTheKeyboard)
{
    ViewRegistry::shared()->add("screen.plan", QUrl("qrc:/testviews/TestPage.qml"));
    QQuickItem *screens = item("screenContent");
    const auto settled = [&](int pages) {
        return test::waitFor([&] {
            return !screens->property("busy").toBool()
                   && window->findChildren<QQuickItem *>("appScreen").size() == 1 + pages
                   && window->findChildren<QQuickItem *>("testPage").size() == pages;
        });
    };
    int leavingFocused = 0;
    QObject watching; // ends the watch with the test
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, &watching, [&] {
        QQuickItem *shown = screens->property("currentItem").value<QQuickItem *>();
        for (QQuickItem *p = window->activeFocusItem(); p; p = p->parentItem())
            if (p->objectName() == QLatin1String("appScreen") && p != shown)
                ++leavingFocused;
    });
    for (int trip = 0; trip < 3; ++trip) {
        ASSERT_TRUE(settled(0)) << trip;
        const QUuid meeting = QUuid::createUuid();
        model->openMeetingPlan(meeting);
        ASSERT_TRUE(settled(1)) << trip;
        QQuickItem *page = item("testPage");
        EXPECT_EQ(page->property("meetingId").toString(), meeting.toString(QUuid::WithoutBraces).toUpper());
        // The page takes the keyboard once it is made, which may be after the
        // screen's fade has ended.
        EXPECT_TRUE(test::waitFor([&] { return page->hasActiveFocus(); })) << trip;
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_EQ(page->property("escapes").toInt(), 1) << trip;
        model->setScreen(AppScreen::of(AppScreen::Kind::App));
    }
    EXPECT_EQ(leavingFocused, 0);
}

TEST_F(RootViewTest, ThePersonCoverShowsThePersonItWasOpenedWith)
{
    ViewRegistry::shared()->add("cover.person", QUrl("qrc:/testviews/TestRecord.qml"));
    QQuickItem *cover = item("cover.person");
    ASSERT_NE(cover, nullptr);
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const auto shows = [&](const QUuid &person) {
        const QString id = person.toString(QUuid::WithoutBraces).toUpper();
        return test::waitFor([&] {
            auto *view = cover->property("item").value<QQuickItem *>();
            return cover->property("presented").toBool() && view && view->property("personId").toString() == id;
        });
    };
    model->setOpenPerson(a);
    EXPECT_TRUE(shows(a));
    model->setOpenPerson({});
    EXPECT_TRUE(test::waitFor([&] { return !cover->property("presented").toBool(); }));
    model->setOpenPerson(b); // after a close
    EXPECT_TRUE(shows(b));
    model->setOpenPerson(c); // without closing
    EXPECT_TRUE(shows(c));
}

TEST_F(RootViewTest, APromptTakesTheKeysAndGivesTheFocusBack)
{
    // Escape cancels, Return confirms; either way the focus returns.
    const struct {
        Qt::Key key;
        bool confirmed;
    } cases[] = {{Qt::Key_Escape, false}, {Qt::Key_Return, true}};
    ASSERT_TRUE(test::waitFor([&] { return item("testTabTarget") != nullptr; }));
    QQuickItem *behind = item("testTabTarget");
    for (const auto &c : cases) {
        behind->forceActiveFocus();
        ASSERT_TRUE(behind->hasActiveFocus());
        bool confirmed = false;
        model->askConfirmation("Вступить в команду?", "Текст", "Вступить", [&] { confirmed = true; });
        ASSERT_TRUE(test::waitFor([&] { return !behind->hasActiveFocus(); }));
        // Tab goes round the prompt's two buttons, back to the confirm button.
        for (int tab = 0; tab < 2; ++tab) {
            QTest::keyClick(window, Qt::Key_Tab);
            EXPECT_FALSE(behind->hasActiveFocus()) << tab;
        }
        QTest::keyClick(window, c.key);
        EXPECT_EQ(confirmed, c.confirmed) << c.key;
        EXPECT_TRUE(model->prompt().isEmpty());
        EXPECT_TRUE(behind->hasActiveFocus()) << c.key;
    }
}

// A prompt left from "Отмена" leaves the next one its confirm button's focus.
TEST_F(RootViewTest, EachPromptComesUpWithTheConfirmButtonsFocus)
{
    QQuickItem *layer = item("prompt")->parentItem();
    const auto keysInPrompt = [&] {
        return test::waitFor([&] { return ModalLayer::inside(window->activeFocusItem(), layer); });
    };
    bool confirmed = false;
    model->askConfirmation("Вступить в команду?", "Текст", "Вступить", [&] { confirmed = true; });
    ASSERT_TRUE(keysInPrompt());
    QTest::keyClick(window, Qt::Key_Tab);    // to "Отмена"
    QTest::keyClick(window, Qt::Key_Return); // which cancels
    EXPECT_TRUE(model->prompt().isEmpty());
    EXPECT_FALSE(confirmed);

    model->askConfirmation("Вступить в проект?", "Текст", "Вступить", [&] { confirmed = true; });
    ASSERT_TRUE(keysInPrompt());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(model->prompt().isEmpty());
    EXPECT_TRUE(confirmed);
}

// A tab once shown is kept: another tab or a page over the main screen hides
// it, and coming back shows the same view, not one made anew.
TEST_F(RootViewTest, AVisitedTabIsKeptWhileOthersShow)
{
    ViewRegistry::shared()->add("tab.team", QUrl("qrc:/testviews/TestListTab.qml"));
    ViewRegistry::shared()->add("screen.plan", QUrl("qrc:/testviews/TestPage.qml"));
    ASSERT_TRUE(test::waitFor([&] { return item("testTab") != nullptr; }));
    QPointer<QQuickItem> plans = item("testTab");

    model->setTab(AppTab::Value::Team);
    ASSERT_TRUE(test::waitFor([&] { return item("testListTab") != nullptr && item("testListTab")->isVisible(); }));
    QPointer<QQuickItem> team = item("testListTab");
    ASSERT_FALSE(plans.isNull());
    EXPECT_FALSE(plans->isVisible());
    EXPECT_EQ(item("tabContent")->property("item").value<QObject *>(), team.data());

    model->setTab(AppTab::Value::Plans);
    EXPECT_TRUE(test::waitFor([&] { return plans && plans->isVisible(); }));
    EXPECT_FALSE(team->isVisible());
    EXPECT_EQ(item("tabContent")->property("item").value<QObject *>(), plans.data());

    // A page over the main screen and back.
    QQuickItem *screens = item("screenContent");
    model->openMeetingPlan(QUuid::createUuid());
    ASSERT_TRUE(test::waitFor([&] { return item("testPage") != nullptr && !screens->property("busy").toBool(); }));
    EXPECT_FALSE(plans->isVisible());
    model->setScreen(AppScreen::of(AppScreen::Kind::App));
    EXPECT_TRUE(test::waitFor([&] { return item("testPage") == nullptr && !screens->property("busy").toBool(); }));
    ASSERT_FALSE(plans.isNull()) << "made anew";
    EXPECT_TRUE(plans->isVisible());
    EXPECT_FALSE(team.isNull());
    EXPECT_EQ(window->findChildren<QQuickItem *>("testTab").size(), 1);
    ViewRegistry::shared()->add("tab.team", {});
}

namespace {

// A shown text of the item's tree that reads text.
bool showsText(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return false;
    if (root->property("text").toString() == text)
        return true;
    const auto children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return showsText(child, text); });
}

} // namespace

// A kept tab follows its data while hidden: a task added while the settings
// cover the main screen is in the same tasks list once it shows again.
TEST_F(RootViewTest, AKeptTabShowsWhatChangedWhileItWasHidden)
{
    QQuickItem *screens = item("screenContent");
    const auto settled = [&] { return !screens->property("busy").toBool(); };
    model->setTab(AppTab::Value::Tasks);
    ASSERT_TRUE(test::waitFor([&] { return settled() && item("tasksList") && item("tasksList")->isVisible(); }));
    QPointer<QQuickItem> list = item("tasksList");

    model->setScreen(AppScreen::of(AppScreen::Kind::Settings));
    ASSERT_TRUE(test::waitFor([&] { return settled() && screens->property("depth").toInt() == 2 && !list->isVisible(); }));
    TaskItem task;
    task.title = QStringLiteral("Позвонить в типографию");
    model->tasks()->add({task});

    model->setScreen(AppScreen::of(AppScreen::Kind::App));
    ASSERT_TRUE(test::waitFor([&] { return settled() && list && list->isVisible(); })) << "made anew";
    EXPECT_EQ(list.data(), item("tasksList"));
    EXPECT_TRUE(test::waitFor([&] { return showsText(list, task.title); }));
    model->tasks()->remove(task);
}

// A hidden kept tab is not laid out again while the column changes width; it
// takes the column's width when it shows again.
TEST_F(RootViewTest, AHiddenTabKeepsItsWidthUntilItShows)
{
    ViewRegistry::shared()->add("tab.team", QUrl("qrc:/testviews/TestListTab.qml"));
    QQuickItem *column = item("mainColumn");
    QQuickItem *content = item("tabContent");
    // The column has come to the width the window gives it (it moves there).
    const auto settled = [&] {
        const double room = column->parentItem()->width() - (window->width() >= TabScreen::inspectorMinWidth ? 330 : 0);
        return column->width() == std::min(TabScreen::tabColumnCap, room);
    };
    ASSERT_TRUE(test::waitFor([&] { return item("testTab") != nullptr && settled(); }));
    QPointer<QQuickItem> plans = item("testTab");
    ASSERT_TRUE(test::waitFor([&] { return plans->width() == content->width(); }));
    model->setTab(AppTab::Value::Team);
    ASSERT_TRUE(test::waitFor([&] { return item("testListTab") != nullptr && item("testListTab")->isVisible(); }));
    const double before = plans->width();

    // Narrower than the inspector needs: the inspector goes and the column widens.
    window->setWidth(TabScreen::inspectorMinWidth - 100);
    ASSERT_TRUE(test::waitFor([&] { return settled() && content->width() != before; }));
    EXPECT_TRUE(test::waitFor([&] { return item("testListTab")->width() == content->width(); }));
    EXPECT_EQ(plans->width(), before);

    model->setTab(AppTab::Value::Plans);
    EXPECT_TRUE(test::waitFor([&] { return plans->isVisible() && plans->width() == content->width(); }));
    window->setWidth(1200);
    ViewRegistry::shared()->add("tab.team", {});
}

// A tab made ahead in the background and shown before its file has come is
// made with the app model all the same, and shows its body.
TEST_F(RootViewTest, ATabShownWhileItIsMadeAheadComesUpWithTheAppModel)
{
    test::HeldViewServer server("HeldTab.qml", R"(import QtQuick
Item {
    objectName: "heldTab"
    required property QtObject app
    implicitHeight: 300
    Text { objectName: "heldTabBody"; text: "Вкладка" }
}
)");
    ViewRegistry::shared()->add("tab.team", server.url());
    ASSERT_TRUE(test::waitFor([&] { return item("testTab") != nullptr; }));
    // The other tabs are made one after another once the screen has shown.
    ASSERT_TRUE(test::waitFor([&] { return server.asked() > 0; }, 60000));
    ASSERT_EQ(item("heldTab"), nullptr);

    model->setTab(AppTab::Value::Team);
    server.release();
    ASSERT_TRUE(test::waitFor([&] { return item("heldTab") != nullptr && item("heldTab")->isVisible(); }));
    QQuickItem *tab = item("heldTab");
    EXPECT_EQ(tab->property("app").value<QObject *>(), model);
    EXPECT_NE(tab->findChild<QQuickItem *>("heldTabBody"), nullptr);
    EXPECT_EQ(item("tabContent")->property("item").value<QObject *>(), tab);
    ViewRegistry::shared()->add("tab.team", {});
}

// Every offered tab made ahead has the app model and is shown, once wanted,
// as it was made.
TEST_F(RootViewTest, EveryTabMadeAheadHasTheAppModel)
{
    QQuickItem *content = item("tabContent");
    const auto kept = [&] {
        QList<QQuickItem *> slots;
        for (QQuickItem *child : content->childItems())
            if (child->inherits("QQuickLoader"))
                slots << child;
        return slots;
    };
    const int offered = TabScreen::offeredTabs().size();
    ASSERT_GT(offered, 1);
    ASSERT_TRUE(test::waitFor(
        [&] {
            const auto slots = kept();
            return slots.size() == offered && std::all_of(slots.begin(), slots.end(), [](QQuickItem *slot) {
                       return slot->property("item").value<QObject *>() != nullptr;
                   });
        },
        60000));
    for (QQuickItem *slot : kept()) {
        QObject *tab = slot->property("item").value<QObject *>();
        SCOPED_TRACE(slot->property("view").toString().toStdString());
        EXPECT_EQ(tab->property("app").value<QObject *>(), model);
    }
}
