// The projects home with more boards than the window holds, in a shown
// window: only the rows near the view are made, and the keyboard, the mouse
// and the wheel reach every board all the same.
#include "kit/Navigation.h"
#include "mascot/ProjectMascot.h"
#include "platform/JsonCoding.h"
#include "platform/SettingsSuite.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/QuickItems.h"
#include "support/TestSupport.h"

using namespace dunmar;
using namespace dunmar::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int boardCount = 40;

class ProjectsHomeList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        // "Доска 1" is made first, so it ends the list: the store puts new boards first.
        for (int i = 1; i <= boardCount; ++i)
            ids << json::fromUuid(store.create(QStringLiteral("Доска %1").arg(i), ProjectTemplate::byId(QStringLiteral("blank"))).id);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("testNav"), &nav);
        engine.rootContext()->setContextProperty(QStringLiteral("testStore"), &store);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Projects\n"
                          "Window { width: 700; height: 700; visible: true\n"
                          "  QtObject { id: app; property var nav: testNav; property var projects: testStore; property var boards: null }\n"
                          "  Item { objectName: 'before'; width: 10; height: 10; activeFocusOnTab: true }\n"
                          "  ProjectsHome { objectName: 'home'; y: 20; width: 600; height: 600; app: app }\n"
                          "  Item { objectName: 'after'; y: 640; width: 10; height: 10; activeFocusOnTab: true }\n"
                          "}",
                          QUrl());
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
        list = findItem(window->contentItem(), QStringLiteral("projectsList"));
        ASSERT_TRUE(list);
    }
    void TearDown() override
    {
        root.reset();
        // The rows the list let go are deleted later: while the mascots' clock still lives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsSuite::resetShared();
    }

    QList<QQuickItem *> madeRows() const
    {
        QList<QQuickItem *> out;
        collectItems(window->contentItem(), QStringLiteral("projectRow"), out);
        return out;
    }
    // The made row of a board by its name; null when it is not made.
    QQuickItem *row(const QString &name) const
    {
        for (QQuickItem *r : madeRows())
            if (r->property("row").toMap().value(QStringLiteral("name")).toString() == name)
                return r;
        return nullptr;
    }
    // What has the keyboard: "row Доска 7", "chip Надо 0", or its object name.
    QString focused() const
    {
        QQuickItem *f = window->activeFocusItem();
        if (!f)
            return QString();
        if (f->objectName() == QLatin1String("projectRow"))
            return u"row "_s + f->property("row").toMap().value(QStringLiteral("name")).toString();
        const QVariant chip = f->property("modelData");
        if (chip.isValid())
            return u"chip "_s + chip.toMap().value(QStringLiteral("label")).toString();
        return f->objectName();
    }
    // The focused item lies whole inside the list's view.
    bool focusInView() const
    {
        QQuickItem *f = window->activeFocusItem();
        if (!f)
            return false;
        const QRectF r = f->mapRectToItem(list, QRectF(0, 0, f->width(), f->height()));
        return r.top() >= -0.5 && r.bottom() <= list->height() + 0.5;
    }
    QPoint centreOf(QQuickItem *item) const { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }
    // One turn of the wheel; each later than the last, as the list measures
    // the wheel's speed by the events' times.
    void wheel(QPoint at, int notches)
    {
        QWheelEvent event(at, window->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        wheelTime += 50;
        event.setTimestamp(wheelTime);
        QCoreApplication::sendEvent(window, &event);
    }
    ulong wheelTime = 1000;
    // The rows' Tab order from the top: each board (newest first) and its three chips.
    static QStringList rowStops()
    {
        QStringList out;
        for (int i = boardCount; i >= 1; --i)
            out << u"row Доска %1"_s.arg(i) << u"chip Надо 0"_s << u"chip В работе 0"_s << u"chip Готово 0"_s;
        return out;
    }

    ScopedHome home;
    Navigation nav;
    ProjectStore store{QDir(home.path()).filePath(QStringLiteral("projects.json"))};
    QStringList ids; // by board number less one
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QQuickItem *list = nullptr;
};

TEST_F(ProjectsHomeList, MakesOnlyTheRowsNearTheView)
{
    // 600 points of view and 400 of cache either side, rows of about 115:
    // a dozen or so rows, never all 40.
    EXPECT_EQ(list->property("count").toInt(), boardCount);
    const qsizetype made = madeRows().size();
    EXPECT_GE(made, 5);
    EXPECT_LT(made, 20);
    ASSERT_TRUE(row(u"Доска 40"_s));
    EXPECT_FALSE(row(u"Доска 1"_s));
}

TEST_F(ProjectsHomeList, TabWalksEveryRowAndItsChipsAndBackScrollingThemIntoView)
{
    findItem(window->contentItem(), QStringLiteral("before"))->forceActiveFocus();
    const QStringList stops = QStringList{u"projectsCreate"_s} + rowStops() + QStringList{u"after"_s};
    QStringList forward, backward;
    int outOfView = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        forward << focused();
        ASSERT_EQ(forward.last().toStdString(), stops[i].toStdString()) << "Tab " << i + 1;
        if (forward.last().startsWith(u"row ") && !focusInView())
            ++outOfView;
    }
    EXPECT_EQ(outOfView, 0);

    // Shift+Tab goes the same way back to the field before the page.
    const QStringList back = [&] {
        QStringList out = stops;
        std::reverse(out.begin(), out.end());
        out.removeFirst(); // "after" has it now
        out << u"before"_s;
        return out;
    }();
    for (qsizetype i = 0; i < back.size(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        // The stop behind the rows hands the keyboard on after a turn of the event loop.
        EXPECT_TRUE(test::waitFor([&] { return focused() != u"projectsExit"_s; }));
        backward << focused();
        ASSERT_EQ(backward.last().toStdString(), back[i].toStdString()) << "Shift+Tab " << i + 1;
        if (backward.last().startsWith(u"row ") && !focusInView())
            ++outOfView;
    }
    EXPECT_EQ(outOfView, 0);
}

TEST_F(ProjectsHomeList, TheArrowsWalkTheRowsToTheEndAndBack)
{
    ASSERT_TRUE(row(u"Доска 40"_s));
    row(u"Доска 40"_s)->forceActiveFocus(Qt::TabFocusReason);
    for (int i = boardCount - 1; i >= 1; --i) {
        QTest::keyClick(window, Qt::Key_Down);
        ASSERT_EQ(focused().toStdString(), u"row Доска %1"_s.arg(i).toStdString());
        ASSERT_TRUE(focusInView()) << i;
    }
    QTest::keyClick(window, Qt::Key_Down); // past the last row: stays
    EXPECT_EQ(focused().toStdString(), "row Доска 1");
    // From a chip too.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focused().toStdString(), "chip Надо 0");
    for (int i = 2; i <= boardCount; ++i) {
        QTest::keyClick(window, Qt::Key_Up);
        ASSERT_EQ(focused().toStdString(), u"row Доска %1"_s.arg(i).toStdString());
        ASSERT_TRUE(focusInView()) << i;
    }
}

TEST_F(ProjectsHomeList, ReturnAndSpaceOpenTheBoardAndTheMenuKeyItsMenu)
{
    row(u"Доска 40"_s)->forceActiveFocus(Qt::TabFocusReason);
    const auto downTo = [&](int board) {
        while (focused() != u"row Доска %1"_s.arg(board) && focused() != u"row Доска 1"_s)
            QTest::keyClick(window, Qt::Key_Down);
        return focused() == u"row Доска %1"_s.arg(board);
    };
    struct Case {
        int board;
        Qt::Key key;
    };
    for (const Case c : {Case{10, Qt::Key_Return}, Case{9, Qt::Key_Space}}) {
        nav.setOpenProject(QUuid());
        ASSERT_TRUE(downTo(c.board));
        QTest::keyClick(window, c.key);
        EXPECT_EQ(json::fromUuid(nav.openProject()).toStdString(), ids[c.board - 1].toStdString()) << c.board;
    }

    // The menu key on a row far down: its menu, for that board; "В архив" archives it.
    ASSERT_TRUE(downTo(5));
    QTest::keyClick(window, Qt::Key_Menu);
    QObject *menu = root->findChild<QObject *>(QStringLiteral("projectRowMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(test::waitFor([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(menu->property("key").toString().toStdString(), ids[4].toStdString());
    // Escape closes it and gives the keyboard back to the row; the key opens it again.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return !menu->property("visible").toBool(); }));
    EXPECT_TRUE(test::waitFor([&] { return focused() == u"row Доска 5"_s; })) << focused().toStdString();
    QTest::keyClick(window, Qt::Key_Menu);
    ASSERT_TRUE(test::waitFor([&] { return menu->property("opened").toBool(); }));
    QQuickItem *archive = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, archive), Q_ARG(int, 0));
    ASSERT_TRUE(archive);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(archive));
    ASSERT_TRUE(test::waitFor([&] { return store.find(json::toUuid(ids[4]))->isArchived(); }));
    EXPECT_EQ(list->property("count").toInt(), boardCount - 1);
}

TEST_F(ProjectsHomeList, TheWheelScrollsToTheLastBoardWhichTheMouseOpensAndDeletes)
{
    const QPoint over = centreOf(list);
    int turns = 0;
    for (; turns < 200 && !(row(u"Доска 1"_s) && row(u"Доска 1"_s)->mapToItem(list, QPointF(0, 0)).y() < list->height() - 120); ++turns) {
        wheel(over, -1);
        QTest::qWait(10);
    }
    ASSERT_LT(turns, 200) << list->property("contentY").toDouble();
    QQuickItem *last = row(u"Доска 1"_s);
    // Every made row's mascot belongs to its board and draws only where the window shows it.
    int checked = 0;
    for (QQuickItem *r : madeRows()) {
        auto *m = r->findChild<ProjectMascot *>();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->title().toStdString(), r->property("row").toMap().value(QStringLiteral("name")).toString().toStdString());
        const QRectF at = m->mapRectToScene(QRectF(0, 0, m->width(), m->height()));
        EXPECT_EQ(m->animating(), at.intersects(QRectF(0, 0, window->width(), window->height())));
        ++checked;
    }
    EXPECT_GE(checked, 5);

    // A right click opens the row's menu; "Удалить" deletes the board.
    QTest::mouseClick(window, Qt::RightButton, {}, centreOf(last));
    QObject *menu = root->findChild<QObject *>(QStringLiteral("projectRowMenu"));
    ASSERT_TRUE(test::waitFor([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(menu->property("key").toString().toStdString(), ids[0].toStdString());
    QQuickItem *remove = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, remove), Q_ARG(int, 1));
    ASSERT_TRUE(remove);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(remove));
    ASSERT_TRUE(test::waitFor([&] { return !store.find(json::toUuid(ids[0])); }));

    // A click opens the board above it.
    ASSERT_TRUE(test::waitFor([&] { return !menu->property("visible").toBool(); }));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(row(u"Доска 2"_s)));
    EXPECT_EQ(json::fromUuid(nav.openProject()).toStdString(), ids[1].toStdString());
}

} // namespace
