// The props as screens place them: in a shown window, through QML.
#include "mascot/Mascot.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLook.h"
#include "mascot/Nightcap.h"
#include "mascot/SleepZs.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

constexpr QRgb ground = 0xff203040;

class PropViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        MascotClock::shared()->setCovers(0);
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
    }
    void TearDown() override { SettingsSuite::resetShared(); }

    // `body` in a shown 240 × 240 window on a plain ground.
    void show(const char *body)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Dunmar.Mascot\n"
                                     "Window { width: 240; height: 240; visible: true; color: '#203040'\n")
                              + body + "\n}",
                          QUrl());
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    }
    QQuickItem *item(const char *name) { return root->findChild<QQuickItem *>(QLatin1String(name)); }

    // The pixels of `area` (window points) that stand out from the ground.
    static QRect figureIn(const QImage &shot, const QRect &area)
    {
        QRect out;
        const QColor g = QColor::fromRgb(ground);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - g.red()) + std::abs(c.green() - g.green()) + std::abs(c.blue() - g.blue()) > 90)
                    out |= QRect(x, y, 1, 1);
            }
        return out;
    }

    test::ScopedHome home;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(PropViews, TheCupsUnitIsItsScale)
{
    show("CoffeeCup { objectName: 'whole'; x: 20; y: 20 }\n"
         "CoffeeCup { objectName: 'smaller'; x: 80; y: 20; scale: 0.8 }\n"
         "CoffeeCup { objectName: 'none'; x: 140; y: 20; scale: 0 }");
    const QImage shot = window->grabWindow();
    // Each cup's frame is 16 × 22 at (x, 20); the scale shrinks it about its middle.
    const QRect whole = figureIn(shot, QRect(10, 10, 40, 45));
    EXPECT_NEAR(whole.width(), 16, 1.5);
    EXPECT_NEAR(whole.height(), 22, 1.5);
    EXPECT_NEAR(whole.center().x(), 28, 1);
    const QRect smaller = figureIn(shot, QRect(70, 10, 40, 45));
    EXPECT_NEAR(smaller.width(), 16 * 0.8, 1.5);
    EXPECT_NEAR(smaller.height(), 22 * 0.8, 1.5);
    EXPECT_NEAR(smaller.center().x(), 88, 1);
    EXPECT_NEAR(smaller.center().y(), 31, 1);
    EXPECT_TRUE(figureIn(shot, QRect(130, 10, 40, 45)).isEmpty());
}

TEST_F(PropViews, TouchesPassThroughTheBearAndThePlush)
{
    show("property int taps: 0\n"
         "MouseArea { anchors.fill: parent; onClicked: taps++ }\n"
         "TeddyBear { objectName: 'bear'; x: 20; y: 20; size: 80 }\n"
         "BeanPlush { objectName: 'plush'; x: 120; y: 20; size: 80 }");
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 60));    // the bear's middle
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(160, 44));   // the plush's middle
    EXPECT_EQ(root->property("taps").toInt(), 2);
}

TEST_F(PropViews, SleepingPetWearsItsCapAndTheMarksRiseOverIt)
{
    show("SleepingPet { objectName: 'pet'; x: 60; y: 80; size: 100 }");
    QQuickItem *pet = item("pet");
    ASSERT_TRUE(pet);
    EXPECT_DOUBLE_EQ(pet->width(), 100);
    EXPECT_DOUBLE_EQ(pet->height(), 73);
    Mascot *figure = root->findChild<Mascot *>();
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->mood(), "sleepy");
    EXPECT_DOUBLE_EQ(figure->size(), 100);
    EXPECT_TRUE(figure->property("ownNightProps").toBool());
    EXPECT_TRUE(figure->interactive());
    // At the top-trailing corner: the cap (34 wide) moved (−12, −12), the
    // marks (30 wide) moved (+5, −30).
    auto *cap = root->findChild<Nightcap *>();
    auto *zs = root->findChild<SleepZs *>();
    ASSERT_TRUE(cap && zs);
    EXPECT_DOUBLE_EQ(cap->size(), 100);
    EXPECT_NEAR(cap->x(), 100 - 34 - 12, 1e-9);
    EXPECT_NEAR(cap->y(), -12, 1e-9);
    EXPECT_DOUBLE_EQ(zs->size(), 100);
    EXPECT_DOUBLE_EQ(zs->period(), 2.4);
    EXPECT_DOUBLE_EQ(zs->phase(), 0);
    EXPECT_NEAR(zs->x(), 100 - 30 + 5, 1e-9);
    EXPECT_NEAR(zs->y(), -30, 1e-9);
    EXPECT_TRUE(zs->animating());
}

TEST_F(PropViews, TheCapOnScreenRedrawsWhenTheLookChanges)
{
    SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), QStringLiteral("custom"));
    SettingsSuite::standard()->setValue(QLatin1String(mascot::customPetKey), QStringLiteral(R"({"glowHex":15759962})")); // F07A5A
    show("Nightcap { x: 40; y: 40; size: 200 }");
    // Inside the cap, below its tip (frame (50, 30) turned 18° about (34, 30)).
    const QPoint inside(40 + 49, 40 + 35);
    const QColor coral = window->grabWindow().pixelColor(inside);
    EXPECT_GT(coral.red(), coral.blue());
    SettingsSuite::standard()->setValue(QLatin1String(mascot::customPetKey), QStringLiteral(R"({"glowHex":6280436})")); // 5FD4F4
    EXPECT_TRUE(test::waitFor([&] {
        const QColor c = window->grabWindow().pixelColor(inside);
        return c.blue() > c.red();
    }));
}
