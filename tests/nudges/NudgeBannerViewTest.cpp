// The banner in a window, over real stores: the nudge's button, its swipe and
// its "Скрыть" by mouse and keyboard, the alert's two buttons, the symbol
// with mascots hidden.
#include "kit/Navigation.h"
#include "meetings/PlanStoreFixture.h"
#include "nudges/NudgeCenter.h"
#include "support/QuickItems.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace dunmar;

namespace {

class NudgeBannerView : public test::PlanStoreFixture
{
protected:
    void SetUp() override
    {
        PlanStoreFixture::SetUp();
        openReminders();
        SettingsSuite::standard()->remove(QStringLiteral("mascotStyle"));
        center = std::make_unique<NudgeCenter>(&nav, settings.get());
        window.resize(420, 300);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Nudges
Item {
    id: root
    required property QtObject center
    required property QtObject nav
    required property QtObject reminders
    required property QtObject meetings
    QtObject {
        id: app
        property QtObject nudges: root.center
        property QtObject nav: root.nav
        property QtObject reminders: root.reminders
        property QtObject meetings: root.meetings
    }
    MascotNudgeBanner { objectName: "banner"; app: app; y: 20; width: root.width }
}
)",
                          QUrl(QStringLiteral("qrc:/test/NudgeBannerProbe.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("center"), QVariant::fromValue<QObject *>(center.get())},
             {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav)},
             {QStringLiteral("reminders"), QVariant::fromValue<QObject *>(reminders.get())},
             {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(meetings.get())}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        root.reset();
        SettingsSuite::standard()->remove(QStringLiteral("mascotStyle"));
        PlanStoreFixture::TearDown();
    }
    void show(bool urgent = true)
    {
        MascotNudge n;
        n.id = QStringLiteral("late-1");
        n.icon = QStringLiteral("flame");
        n.text = QStringLiteral("Горит срок: «Смета». Сделаем сегодня?");
        n.button = QStringLiteral("Показать");
        n.action = MascotNudge::Action::of(MascotNudge::Action::Kind::Tasks);
        n.urgent = urgent;
        center->present(n);
        clock->advance(NudgeCenter::presentDelayMs);
        ASSERT_TRUE(test::waitFor([&] { return shows("nudgeAction") && settled(); }));
    }
    // The card has moved in and the banner has grown to hold it.
    bool settled() const
    {
        QQuickItem *card = item("nudgeCard"), *banner = item("banner");
        return card->y() == 0 && card->opacity() == 1 && banner->height() == banner->implicitHeight()
               && banner->height() >= card->height();
    }
    QQuickItem *item(const char *name) const { return test::findItem(window.contentItem(), QString::fromLatin1(name)); }
    bool shows(const char *name) const
    {
        QQuickItem *i = item(name);
        return i && test::visibleItems(window.contentItem()).contains(i) && i->opacity() > 0;
    }
    // Moves the keyboard focus along the tab chain onto the named item.
    bool tabTo(const char *name)
    {
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            if (item(name)->hasActiveFocus())
                return true;
        }
        return false;
    }
    void click(const char *name)
    {
        ASSERT_TRUE(test::waitFor([&] { return settled(); }));
        QTest::mouseClick(&window, Qt::LeftButton, {}, test::centreOf(item(name)));
    }

    Navigation nav;
    std::unique_ptr<NudgeCenter> center;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST_F(NudgeBannerView, TheButtonOpensTheTasksAndTheCardGoes)
{
    EXPECT_EQ(item("banner")->implicitHeight(), 0) << "nothing to show takes no room";
    nav.setTab(AppTab::Value::Plans);
    nav.setShowProjects(true);
    show();
    EXPECT_EQ(item("nudgeText")->property("text").toString(), QStringLiteral("Горит срок: «Смета». Сделаем сегодня?"));
    EXPECT_TRUE(shows("nudgeMascot"));
    EXPECT_FALSE(shows("nudgeIconDisc"));
    click("nudgeAction");
    EXPECT_FALSE(center->nudge().shown());
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    EXPECT_FALSE(nav.showProjects());
    EXPECT_TRUE(test::waitFor([&] { return item("banner")->implicitHeight() == 0; }));
}

TEST_F(NudgeBannerView, TheKeyboardReachesTheButtonAndHide)
{
    show();
    ASSERT_TRUE(tabTo("nudgeAction"));
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_FALSE(center->nudge().shown());
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);

    nav.setTab(AppTab::Value::Plans);
    show();
    ASSERT_TRUE(tabTo("nudgeHide"));
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_FALSE(center->nudge().shown());
    EXPECT_EQ(nav.tab(), AppTab::Value::Plans) << "hiding opens nothing";
}

TEST_F(NudgeBannerView, ASwipeAcrossHidesTheNudge)
{
    show();
    QQuickItem *card = item("nudgeCard");
    const QPoint start = test::centreOf(card);
    QTest::mousePress(&window, Qt::LeftButton, {}, start);
    for (int dx = 10; dx <= 90; dx += 10)
        QTest::mouseMove(&window, start + QPoint(-dx, 0));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, start + QPoint(-90, 0));
    EXPECT_TRUE(test::waitFor([&] { return !center->nudge().shown(); }));
}

TEST_F(NudgeBannerView, TheAlertsTwoButtons)
{
    show();
    const auto id = reminders->add(QStringLiteral("Полить цветы"), {at(3, 11), 15 * 60 + 30, std::nullopt});
    ASSERT_TRUE(id);
    nav.setAlert({*id, QStringLiteral("15:30"), QStringLiteral("Полить цветы"), false});
    // Both buttons up and laid out side by side.
    ASSERT_TRUE(test::waitFor([&] {
        return shows("alertSnooze") && shows("alertDone")
               && item("alertSnooze")->x() + item("alertSnooze")->width() < item("alertDone")->x();
    }));
    EXPECT_FALSE(shows("nudgeAction"));
    EXPECT_EQ(item("nudgeTime")->property("text").toString(), QStringLiteral("15:30"));
    // The card reads out its title; the due time is a line of its own.
    QAccessibleInterface *time = QAccessible::queryAccessibleInterface(item("nudgeTime"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->text(QAccessible::Name), QStringLiteral("15:30"));
    EXPECT_EQ(item("nudgeText")->property("text").toString(), QStringLiteral("Полить цветы"));
    click("alertSnooze");
    EXPECT_FALSE(nav.alert().shown());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Отложено · через 10 минут"));
    // The nudge underneath comes back.
    EXPECT_TRUE(test::waitFor([&] { return shows("nudgeAction"); }));

    nav.setAlert({*id, QStringLiteral("15:10"), QStringLiteral("Полить цветы"), false});
    ASSERT_TRUE(test::waitFor([&] { return shows("alertDone"); }));
    ASSERT_TRUE(tabTo("alertDone"));
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_FALSE(nav.alert().shown());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Готово · Полить цветы"));
    EXPECT_TRUE(events->reminder(*id)->completed);
}

TEST_F(NudgeBannerView, WithMascotsHiddenTheSymbolShowsOnItsDisc)
{
    SettingsSuite::standard()->setValue(QStringLiteral("mascotStyle"), QStringLiteral("none"));
    show(false);
    EXPECT_TRUE(shows("nudgeIconDisc"));
    EXPECT_FALSE(shows("nudgeMascot"));
    EXPECT_EQ(item("nudgeIcon")->property("name").toString(), QStringLiteral("flame"));
}

TEST_F(NudgeBannerView, LongTextsWrapToThreeLinesAndAnAlertsTitleToTwo)
{
    const QString longText = QStringLiteral("Очень длинная подсказка ").repeated(12);
    MascotNudge n;
    n.id = QStringLiteral("long");
    n.text = longText;
    n.button = QStringLiteral("Показать");
    center->present(n);
    clock->advance(NudgeCenter::presentDelayMs);
    QQuickItem *text = item("nudgeText");
    ASSERT_TRUE(test::waitFor([&] { return shows("nudgeAction") && text->property("lineCount").toInt() == 3; }));
    EXPECT_TRUE(text->property("truncated").toBool());

    nav.setAlert({QStringLiteral("r1"), QStringLiteral("15:30"), longText, false});
    ASSERT_TRUE(test::waitFor([&] { return shows("alertDone") && text->property("lineCount").toInt() == 2; }));
    EXPECT_TRUE(text->property("truncated").toBool());
}
