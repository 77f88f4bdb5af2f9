// The project mascot as the boards place it: in a shown window, through QML,
// on virtual time.
#include "kit/ViewEnvironment.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLife.h"
#include "mascot/PetMotion.h"
#include "mascot/ProjectMascot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "support/TestSupport.h"

using namespace dunmar;
using namespace Qt::StringLiterals;

namespace {

class ProjectMascotView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        SettingsSuite::standard()->remove(QLatin1String(mascot::styleKey));
        MascotClock::shared()->setCovers(0);
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        MascotClock::shared()->setHidden(false);
        ViewEnvironment::shared()->setReduceMotion(false);
        MascotLife::shared()->setForcedNight(false);
        // A working morning, local time UTC.
        clock->setTimeZone(QTimeZone::utc());
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc()));
    }
    void TearDown() override
    {
        root.reset();
        ViewEnvironment::shared()->setReduceMotion(false);
        MascotLife::shared()->setForcedNight(false);
        SettingsSuite::standard()->remove(QLatin1String(mascot::styleKey));
        SettingsSuite::resetShared();
    }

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
    ProjectMascot *mascot(const char *name = "mascot") { return root->findChild<ProjectMascot *>(QLatin1String(name)); }
    double now() const { return motion::secondsSinceReference(Clock::instance().now()); }

    ScopedVirtualClock clock;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

TEST_F(ProjectMascotView, KindAndSceneFollowTheBoard)
{
    show("ProjectMascot { objectName: 'mascot'; icon: 'megaphone'; title: 'Разработка сайта'; size: 50 }");
    ProjectMascot *m = mascot();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind(), ProjectKind::Marketing);
    EXPECT_TRUE(m->propsShown());
    // Its frame: 156u by 80u.
    EXPECT_DOUBLE_EQ(m->implicitWidth(), 78);
    EXPECT_DOUBLE_EQ(m->implicitHeight(), 40);
    m->setIcon(QStringLiteral("folder"));
    EXPECT_EQ(m->kind(), ProjectKind::Development);
    m->setTitle(QStringLiteral("Devices"));
    EXPECT_EQ(m->kind(), ProjectKind::General);
    EXPECT_FALSE(m->propsShown());
    // Mascots hidden: nothing is shown at all.
    SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), QStringLiteral("none"));
    EXPECT_FALSE(m->shown());
    m->setTitle(QStringLiteral("Бюджет"));
    EXPECT_FALSE(m->propsShown());
}

TEST_F(ProjectMascotView, NapsOnlyWhereAllowedWhenIdleAtNight)
{
    struct Case {
        bool nightNap;
        MascotMood mood;
        bool night, shown, naps;
    };
    for (const Case &c : {Case{true, MascotMood::Idle, true, true, true}, Case{false, MascotMood::Idle, true, true, false},
                          Case{true, MascotMood::Proud, true, true, false}, Case{true, MascotMood::Idle, false, true, false},
                          Case{true, MascotMood::Idle, true, false, false}})
        EXPECT_EQ(ProjectMascot::napsWhen(c.nightNap, c.mood, c.night, c.shown), c.naps);

    show("ProjectMascot { objectName: 'mascot'; title: 'Бюджет'; size: 46; nightNap: true }\n"
         "ProjectMascot { objectName: 'row'; title: 'Бюджет'; size: 50 }");
    ProjectMascot *header = mascot(), *row = mascot("row");
    ASSERT_TRUE(header && row);
    EXPECT_FALSE(header->napping());
    QSignalSpy scene(header, &ProjectMascot::sceneChanged);
    // 23:30: the night begins between two frames; the next frame naps.
    clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(23, 30), QTimeZone::utc()));
    clock->advance(100);
    EXPECT_TRUE(header->napping());
    EXPECT_FALSE(header->propsShown());
    EXPECT_GE(scene.count(), 1);
    // The list's row, whose placement does not allow it, stays awake.
    EXPECT_FALSE(row->napping());
    EXPECT_TRUE(row->propsShown());
    // A proud board never naps.
    header->setMood(QStringLiteral("proud"));
    EXPECT_FALSE(header->napping());
    EXPECT_TRUE(header->propsShown());
}

// Frames come on the views' shared beat of 30 a second: the first beat at
// least 1/24 s (awake) or 1/20 s (napping) after the last, every 1/15 s.
TEST_F(ProjectMascotView, FramesAtMostTwentyFourASecondAwakeAndTwentyNapping)
{
    show("ProjectMascot { objectName: 'mascot'; title: 'Бюджет'; size: 50; nightNap: true }");
    ProjectMascot *m = mascot();
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->animating());
    QSignalSpy frames(m, &ProjectMascot::frameTimeChanged);
    clock->advance(1000);
    EXPECT_LE(frames.count(), 24);
    EXPECT_GE(frames.count(), 14);
    MascotLife::shared()->setForcedNight(true);
    ASSERT_TRUE(m->napping());
    clock->advance(100); // the interval changes at the next frame
    frames.clear();
    clock->advance(1000);
    EXPECT_LE(frames.count(), 20);
    EXPECT_GE(frames.count(), 14);
}

TEST_F(ProjectMascotView, ReducedMotionHoldsTheStillPoseWithNoFrames)
{
    show("ProjectMascot { objectName: 'mascot'; title: 'Бюджет'; size: 50 }");
    ProjectMascot *m = mascot();
    ASSERT_TRUE(m);
    ViewEnvironment::shared()->setReduceMotion(true);
    EXPECT_FALSE(m->animating());
    EXPECT_DOUBLE_EQ(m->frameTime(), 2.1);
    QSignalSpy frames(m, &ProjectMascot::frameTimeChanged);
    clock->advance(2000);
    EXPECT_EQ(frames.count(), 0);
    EXPECT_DOUBLE_EQ(m->frameTime(), 2.1);
}

TEST_F(ProjectMascotView, ACoverHoldsTheFrozenPoseAndLiveTimeResumes)
{
    show("ProjectMascot { objectName: 'mascot'; title: 'Бюджет'; size: 50 }");
    ProjectMascot *m = mascot();
    ASSERT_TRUE(m);
    clock->advance(500);
    const double frozen = now();
    MascotClock::shared()->setCovers(1);
    EXPECT_FALSE(m->animating());
    EXPECT_DOUBLE_EQ(m->frameTime(), frozen);
    QSignalSpy frames(m, &ProjectMascot::frameTimeChanged);
    clock->advance(3000);
    EXPECT_EQ(frames.count(), 0);
    EXPECT_DOUBLE_EQ(m->frameTime(), frozen);
    MascotClock::shared()->setCovers(0);
    EXPECT_TRUE(m->animating());
    EXPECT_DOUBLE_EQ(m->frameTime(), now());
    EXPECT_DOUBLE_EQ(m->frameTime(), frozen + 3);
}

TEST_F(ProjectMascotView, ARowOutOfTheWindowDrawsNoFramesUntilScrolledBack)
{
    show("Flickable { objectName: 'list'; anchors.fill: parent; contentHeight: 2000\n"
         "  ProjectMascot { objectName: 'mascot'; y: 1000; title: 'Бюджет'; size: 50 } }");
    ProjectMascot *m = mascot();
    auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
    ASSERT_TRUE(m && list);
    EXPECT_FALSE(m->animating());
    // Its picture is left out of the scene, not merely hidden in it.
    auto *canvas = m->findChild<QQuickPaintedItem *>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(m->childItems().isEmpty());
    EXPECT_EQ(canvas->window(), nullptr);
    QSignalSpy frames(m, &ProjectMascot::frameTimeChanged);
    clock->advance(1000);
    EXPECT_EQ(frames.count(), 0);
    list->setProperty("contentY", 900);
    EXPECT_TRUE(m->animating());
    EXPECT_EQ(canvas->window(), window);
    EXPECT_TRUE(canvas->isVisible());
    clock->advance(1000);
    EXPECT_GE(frames.count(), 14);
}

// A row that its list lays out below the window, never scrolled, neither
// draws nor keeps a picture in the scene; moved up into view, it does.
TEST_F(ProjectMascotView, ARowLaidOutOutOfTheWindowDrawsNothing)
{
    show("Column { objectName: 'rows'\n"
         "  Item { objectName: 'above'; width: 10; height: 1000 }\n"
         "  ProjectMascot { objectName: 'mascot'; width: implicitWidth; height: implicitHeight; title: 'Бюджет'; size: 50 } }");
    ProjectMascot *m = mascot();
    auto *above = root->findChild<QQuickItem *>(QStringLiteral("above"));
    ASSERT_TRUE(m && above);
    ASSERT_TRUE(test::waitFor([&] { return m->y() == 1000; }));
    EXPECT_FALSE(m->animating());
    EXPECT_EQ(m->findChild<QQuickPaintedItem *>()->window(), nullptr);
    QSignalSpy frames(m, &ProjectMascot::frameTimeChanged);
    clock->advance(1000);
    EXPECT_EQ(frames.count(), 0);
    above->setHeight(100);
    ASSERT_TRUE(test::waitFor([&] { return m->y() == 100; }));
    EXPECT_TRUE(m->animating());
    EXPECT_EQ(m->findChild<QQuickPaintedItem *>()->window(), window);
}

// Scrolled away and back, the row shows its figure again, also in the still
// pose, where no new frame asks for a picture.
TEST_F(ProjectMascotView, ARowScrolledBackShowsItsFigureAgain)
{
    show("Flickable { objectName: 'list'; anchors.fill: parent; contentHeight: 2000\n"
         "  ProjectMascot { objectName: 'mascot'; x: 60; y: 60; width: implicitWidth; height: implicitHeight\n"
         "    title: 'Бюджет'; size: 100 } }");
    ProjectMascot *m = mascot();
    auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
    ASSERT_TRUE(m && list);
    ViewEnvironment::shared()->setReduceMotion(true);
    // The figure's middle: 90 × 40 units into the frame, 16 of them left free.
    const QPoint middle(60 + 106, 60 + 40);
    const QColor ground(0x20, 0x30, 0x40);
    auto pixel = [&] { return window->grabWindow().pixelColor(middle); };
    ASSERT_NE(pixel(), ground);
    list->setProperty("contentY", 1000);
    ASSERT_EQ(m->findChild<QQuickPaintedItem *>()->window(), nullptr);
    list->setProperty("contentY", 0);
    EXPECT_NE(pixel(), ground);
}

} // namespace

namespace {

// Whether a row counts as in the 240 × 240 window wherever its ancestors put
// it: moved only, or scaled, turned or transformed on the way.
TEST_F(ProjectMascotView, ARowIsInTheWindowWhereverItsAncestorsPutIt)
{
    struct Case {
        const char *body;
        bool inWindow;
    };
    // The mascot's box is 78 × 40 at size 50.
    const Case cases[] = {
        // Moved only: 150 + 100 = 250, below the window's 240.
        {"Item { y: 150; Item { y: 100; MASCOT } }", false},
        // 100 + 100 = 200: its box reaches 240.
        {"Item { y: 100; Item { y: 100; MASCOT } }", true},
        // Left of the window: −60 − 30 = −90, its right edge at −12.
        {"Item { x: -60; Item { x: -30; MASCOT } }", false},
        // Laid out at 400, scaled by half from the top left: at 200.
        {"Item { scale: 0.5; transformOrigin: Item.TopLeft; Item { y: 400; MASCOT } }", true},
        // Laid out at 100, doubled from the top left: at 200.
        {"Item { scale: 2; transformOrigin: Item.TopLeft; Item { y: 100; MASCOT } }", true},
        // Laid out at 150, doubled: at 300, out.
        {"Item { scale: 2; transformOrigin: Item.TopLeft; Item { y: 150; MASCOT } }", false},
        // At 400, moved up 300 by a transform: at 100.
        {"Item { transform: Translate { y: -300 } Item { y: 400; MASCOT } }", true},
        // Turned −90° about the centre (5, 5) of a 10 × 10 item: (x, y) →
        // (y, 10 − x); the box (−200..−122, 100..140) lands on
        // (100..140, 132..210), though its positions add up to a place left of the window.
        {"Item { width: 10; height: 10; rotation: -90; Item { x: -200; y: 100; MASCOT } }", true},
        // Turned 180° about (5, 5): (x, y) → (10 − x, 10 − y); at y −200 the
        // box (0..78, −200..−160) lands on (−68..10, 170..210).
        {"Item { width: 10; height: 10; rotation: 180; Item { y: -200; MASCOT } }", true},
    };
    int checked = 0;
    for (const Case &c : cases) {
        QByteArray body(c.body);
        body.replace("MASCOT", "ProjectMascot { objectName: 'mascot'; width: implicitWidth; height: implicitHeight; "
                               "title: 'Бюджет'; size: 50 }");
        show(body.constData());
        ProjectMascot *m = mascot();
        ASSERT_TRUE(m) << c.body;
        EXPECT_EQ(m->animating(), c.inWindow) << c.body;
        EXPECT_EQ(m->findChild<QQuickPaintedItem *>()->window() == window, c.inWindow) << c.body;
        root.reset();
        ++checked;
    }
    EXPECT_EQ(checked, 9);
}

} // namespace

namespace {

// The rows of a list that makes them only near its view, lets go of them or
// keeps them for reuse as it scrolls: wherever the list is, exactly the
// mascots the window shows draw, each with its own row's board.
TEST_F(ProjectMascotView, ListRowsMadeLetGoOrReusedDrawOnlyInTheWindow)
{
    // 100 rows of 60, a row's mascot (40 high) 10 into it; the window is 240 high.
    struct Case {
        double contentY;
        QList<int> drawing;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3}},
        // Row 49's mascot ends at 2990, row 54's starts at 3250.
        {3000, {50, 51, 52, 53}},
        // The end, 6000 − 240: row 95's mascot ends at 5750.
        {5760, {96, 97, 98, 99}},
        // Back up: row 19's ends at 1190, row 25's starts at 1510.
        {1230, {20, 21, 22, 23, 24}},
    };
    int checked = 0;
    for (const bool reuse : {false, true}) {
        const QByteArray body = QByteArray("ListView { objectName: 'list'; anchors.fill: parent; model: 100; cacheBuffer: 120\n"
                                           "  reuseItems: ")
                                + (reuse ? "true" : "false")
                                + "\n  delegate: Item { required property int index; width: 240; height: 60\n"
                                  "    ProjectMascot { y: 10; width: implicitWidth; height: implicitHeight; size: 50\n"
                                  "      title: 'Доска ' + index } } }";
        show(body.constData());
        auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
        ASSERT_TRUE(list);
        // The list's rows live in its visual tree, not under the window's objects.
        const auto made = [&] {
            QList<ProjectMascot *> out;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *in) {
                if (auto *m = qobject_cast<ProjectMascot *>(in))
                    out << m;
                for (QQuickItem *child : in->childItems())
                    walk(child);
            };
            walk(window->contentItem());
            return out;
        };
        for (const Case &c : cases) {
            list->setProperty("contentY", c.contentY);
            const auto drawing = [&] {
                QList<int> out;
                for (ProjectMascot *m : made())
                    if (m->animating())
                        out << m->parentItem()->property("index").toInt();
                std::sort(out.begin(), out.end());
                return out;
            };
            EXPECT_TRUE(test::waitFor([&] { return drawing() == c.drawing; })) << c.contentY << (reuse ? " reused" : "");
            for (ProjectMascot *m : made()) {
                if (!m->isVisible())
                    continue; // kept for reuse
                EXPECT_EQ(m->title().toStdString(), u"Доска %1"_s.arg(m->parentItem()->property("index").toInt()).toStdString());
                ++checked;
            }
        }
        root.reset();
        // The rows the list let go are deleted later: while the mascots' clock still lives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // At least the rows in the window, each time.
    EXPECT_GE(checked, 2 * (4 + 4 + 4 + 5));
}

} // namespace
