#include "DesktopBridge.h"
#include "HelperPanel.h"
#include "PanelMascot.h"

#include "platform/SettingsSuite.h"

#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}

QQuickItem *find(QQuickView *view, const char *name)
{
    return findIn(view->rootObject(), QLatin1String(name));
}

void click(QQuickView *view, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre.toPoint());
}

struct Panel : ::testing::Test
{
    QTemporaryDir dir;
    dunmar::SettingsSuite suite {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    DesktopBridge bridge;
    QStringList actions;
    QStringList diagnostics;
    QQuickView *view() { return static_cast<QQuickView *>(bridge.panelWindow()); }
    void SetUp() override
    {
        // The shelf looks at folders of the test's own.
        suite.setValue(QStringLiteral("screenshotsFolder"), dir.filePath(QStringLiteral("shots")));
        bridge.setSettings(&suite);
        bridge.setShelfFolder(dir.filePath(QStringLiteral("shelf")));
        QObject::connect(&bridge, &DesktopBridge::action, [this](const QString &a) { actions << a; });
        QObject::connect(&bridge, &DesktopBridge::diagnostics, [this](const QString &d) { diagnostics << d; });
    }
};

TEST_F(Panel, ShowsAtTheRightEdgeAndKeepsItsPlace)
{
    EXPECT_FALSE(bridge.property("visible").toBool());
    QMetaObject::invokeMethod(&bridge, "show", Q_ARG(QString, QStringLiteral("{}")));
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(bridge.property("visible").toBool());
    EXPECT_TRUE(view()->flags() & Qt::Tool);
    EXPECT_TRUE(view()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(view()->flags() & Qt::FramelessWindowHint);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(view()->position(), QPoint(area.right() + 1 - 380, area.bottom() + 1 - 40 - 560));

    auto *mascot = qobject_cast<dunmar::bridge::PanelMascot *>(find(view(), "mascot"));
    ASSERT_NE(mascot, nullptr);
    EXPECT_TRUE(mascot->animating());
    view()->setPosition(120, 90);
    bridge.hide();
    EXPECT_TRUE(bridge.property("visible").toBool());   // still fading
    ASSERT_TRUE(dunmar::test::waitFor([this] { return !bridge.property("visible").toBool(); }));
    EXPECT_FALSE(mascot->animating());   // no frames for a hidden panel
    bridge.show(QStringLiteral("{}"));
    EXPECT_EQ(view()->position(), QPoint(120, 90));
}

TEST(PanelPlace, KeptInTheSettingsAcrossRuns)
{
    QTemporaryDir dir;
    dunmar::SettingsSuite suite(QStringLiteral("test"), dir.filePath(QStringLiteral("s.json")));
    suite.setValue(QStringLiteral("helperOrigin"), QStringLiteral("{40, 50}"));
    suite.setValue(QStringLiteral("screenshotsFolder"), dir.filePath(QStringLiteral("shots")));
    {
        DesktopBridge bridge;
        QMetaObject::invokeMethod(&bridge, "setSettings", Q_ARG(QObject *, &suite));
        bridge.setShelfFolder(dir.filePath(QStringLiteral("shelf")));
        bridge.show(QStringLiteral("{}"));
        auto *view = static_cast<QQuickView *>(bridge.panelWindow());
        EXPECT_EQ(view->position(), QPoint(40, 50));
        view->setPosition(200, 10);
        // The move is stored when the window reports it.
        EXPECT_TRUE(dunmar::test::waitFor([&suite] {
            return suite.value(QStringLiteral("helperOrigin")).toString() == QStringLiteral("{200, 10}");
        }));
    }
    for (const char *bad : {"", "{1e9, 1}", "{x, 2}", "40, 50"})
        EXPECT_FALSE(dunmar::bridge::HelperPanel::parseOrigin(QString::fromLatin1(bad))) << bad;
}

TEST_F(Panel, ButtonsAnswerClicks)
{
    bridge.show(QStringLiteral(R"({"reply":"Готово","choices":[{"id":"yes","title":"Да","primary":true}]})"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    click(view(), find(view(), "mic"));
    click(view(), find(view(), "help"));
    click(view(), find(view(), "dismiss"));
    auto *choice = find(view(), "choice:yes");
    ASSERT_NE(choice, nullptr);
    click(view(), choice);
    click(view(), find(view(), "close"));
    EXPECT_EQ(actions, (QStringList {QStringLiteral("mic"), QStringLiteral("help"), QStringLiteral("dismiss"),
                                     QStringLiteral("choice:yes"), QStringLiteral("close")}));
    auto *label = find(view(), "label");
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Готово"));
}

TEST_F(Panel, MascotClickHoldAndDrag)
{
    bridge.show(QStringLiteral("{}"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    auto *mascot = find(view(), "mascot");
    ASSERT_NE(mascot, nullptr);
    const QPoint c = mascot->mapToScene(QPointF(75, 60)).toPoint();
    QTest::mouseClick(view(), Qt::LeftButton, {}, c);
    QTest::mousePress(view(), Qt::LeftButton, {}, c);
    ASSERT_TRUE(dunmar::test::waitFor([this] { return actions.contains(QStringLiteral("holdStart")); }, 2000));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, c);
    EXPECT_EQ(actions, (QStringList {QStringLiteral("mic"), QStringLiteral("holdStart"), QStringLiteral("holdEnd")}));
}

TEST_F(Panel, ADroppedScreenshotOpensTheShelf)
{
    QDir().mkpath(dir.filePath(QStringLiteral("shots")));
    suite.setValue(QStringLiteral("shelfSeeded"), true);
    bridge.show(QStringLiteral("{}"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::red);
    ASSERT_TRUE(shot.save(dir.filePath(QStringLiteral("shots/Screenshot 1.png"))));
    ASSERT_TRUE(dunmar::test::waitFor([this] { return find(view(), "shot0") != nullptr; }, 5000));
    EXPECT_TRUE(find(view(), "shelf")->isVisible());
    EXPECT_EQ(actions, QStringList {QStringLiteral("newshot")});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("shelf/Screenshot 1.png"))));
    bridge.hide();
}

TEST_F(Panel, UpdateThatDoesNotDecodeKeepsTheLastState)
{
    bridge.show(QStringLiteral(R"({"reply":"первый"})"));
    bridge.show(QStringLiteral(R"({"reply":"второй","look":{"form":"round"}})"));
    bridge.show(QStringLiteral(R"({"reply":7})"));
    EXPECT_EQ(find(view(), "label")->property("text").toString(), QStringLiteral("первый"));
    EXPECT_EQ(diagnostics.size(), 2);
    EXPECT_TRUE(bridge.property("visible").toBool());
}

} // namespace

TEST(PanelMascotBounce, KeyValuesAtEvenStepsAndNoScaleOutsideTheBounce)
{
    using dunmar::bridge::PanelMascot;
    struct Case { double seconds; double scale; };
    // Steps of 0.175 s over 0.7 s: 1, 1.07, 0.98, 1.04, 1; halfway between the first two, 1.035.
    const Case cases[] = {{0, 1},     {0.0875, 1.035}, {0.175, 1.07}, {0.35, 0.98}, {0.525, 1.04},
                          {0.69, 1.04 - 0.04 * (0.69 / 0.175 - 3)}, {0.7, 1}, {5, 1},
                          {-0.01, 1}, {-6.7e6, 1}};
    for (const Case &c : cases)
        EXPECT_NEAR(PanelMascot::bounceScaleAt(c.seconds), c.scale, 1e-9) << c.seconds;
}
