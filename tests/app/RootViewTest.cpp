#include "app/kit/Theme.h"
#include "app/kit/ViewRegistry.h"
#include "model/AppModel.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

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
        ViewRegistry::shared()->add("tab.plans", QUrl("qrc:/qt/qml/Dunmar/TestViews/TestTab.qml"));
        ViewRegistry::shared()->add("sheet.reminder", QUrl("qrc:/qt/qml/Dunmar/TestViews/TestSheet.qml"));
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
        model->setSheet(AppSheet::none());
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
    EXPECT_EQ(item("noticeCapsule")->z(), 5);
}

TEST_F(RootViewTest, ShowsTheOfferedTabAndLeavesOutTheRest)
{
    EXPECT_TRUE(test::waitFor([&] { return item("testTab") != nullptr; }));
    EXPECT_EQ(item("tabTitle")->property("text").toString(), QString("Планы"));
    EXPECT_EQ(item("tabSubtitle")->property("text").toString(), QString("Из совещаний и звонков"));
    // No sidebar or inspector area has landed: their slots stay empty.
    EXPECT_EQ(item("sidebarSlot")->property("item").value<QObject *>(), nullptr);
    model->setTab(AppTab::Value::Messages);
    EXPECT_TRUE(test::waitFor([&] { return !item("tabColumn")->isVisible(); }));
    model->setTab(AppTab::Value::Plans);
    model->showNotice("checkmark", "Сохранено");
    settle();
    QQuickItem *content = item("tabContent");
    EXPECT_NE(content->property("item").value<QObject *>(), nullptr);
    EXPECT_NEAR(content->opacity(), 1, 0.01);
    grab("root-app");
}

TEST_F(RootViewTest, TappingTheNoticeRemovesIt)
{
    model->showNotice("checkmark", "Готово");
    EXPECT_TRUE(test::waitFor([&] { return item("notice") != nullptr; }));
    model->dismissNotice();
    EXPECT_FALSE(model->notice().shown());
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
    model->setScreen(AppScreen::of(AppScreen::Kind::Onboarding));
    EXPECT_TRUE(test::waitFor([&] { return item("appScreen") == nullptr; }));
    model->setScreen(AppScreen::of(AppScreen::Kind::App));
    EXPECT_TRUE(test::waitFor([&] { return item("appScreen") != nullptr; }));
}
