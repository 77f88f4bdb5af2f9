#include "TaskTestSupport.h"

#include "kit/Theme.h"
#include "model/AppModel.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskViews.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;
using test::centreOf;
using test::findItem;
using test::makeTask;

namespace {

// The tasks tab in a window, driven by real mouse and key events.
class TasksTabInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAppFonts();
        store = AppModel::shared()->tasks();
        for (const TaskItem &t : QList<TaskItem>(store->tasks()))
            store->remove(t);
        store->add({makeTask("Первая", TaskItem::Priority::Urgent, "Без срока")});
        clock->advance(1000);
        store->add({makeTask("Вторая", TaskItem::Priority::Urgent, "Без срока")});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import Dunmar.Tasks
import Dunmar.Model
Window {
    width: 520; height: 700; visible: true; color: "#16182a"
    property alias tab: tab
    TasksTab { id: tab; app: AppModel; x: 10; y: 10; width: 500 }
})",
                          QUrl(QStringLiteral("qrc:/test/TasksWindow.qml")));
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
        model = root->property("tab").value<QQuickItem *>()->property("model").value<TasksTabModel *>();
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override
    {
        root.reset();
        for (const TaskItem &t : QList<TaskItem>(store->tasks()))
            store->remove(t);
    }

    QList<QQuickItem *> frames(const char *list = nullptr) const
    {
        QList<QQuickItem *> all, out;
        test::collectItems(window->contentItem(), "taskRowFrame", all);
        for (QQuickItem *i : all)
            if (i->isVisible() && (!list || i->parentItem()->parentItem()->objectName() == QLatin1String(list)))
                out << i;
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return out;
    }
    QString titleOf(QQuickItem *frame) const { return frame->property("row").toMap().value("title").toString(); }
    bool doneOf(const QString &title) const
    {
        for (const TaskItem &t : QList<TaskItem>(store->tasks()))
            if (t.title == title)
                return t.done;
        return false;
    }
    void settle()
    {
        clock->advance(TasksTabModel::toggleDelayMs);
        test::pause(50);
    }

    ScopedVirtualClock clock;
    TaskStore *store = nullptr;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    TasksTabModel *model = nullptr;
};

} // namespace

TEST_F(TasksTabInput, ACheckTickedByMistakeIsUntickedFromTheArchive)
{
    ASSERT_EQ(frames().size(), 2);
    ASSERT_EQ(store->tasks().size(), 2);
    QQuickItem *first = frames()[0];
    ASSERT_EQ(titleOf(first), "Вторая"); // newest first
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(findItem(first, "taskCheck")));
    settle();
    EXPECT_TRUE(doneOf("Вторая"));

    auto *toggle = findItem(window->contentItem(), "tasksArchiveToggle");
    ASSERT_TRUE(toggle && toggle->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(toggle));
    ASSERT_TRUE(test::waitFor([&] { return frames("tasksArchive").size() == 1; }, 1000));
    QQuickItem *archived = frames("tasksArchive")[0];
    EXPECT_EQ(titleOf(archived), "Вторая");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(findItem(archived, "taskCheck")));
    settle();
    EXPECT_FALSE(doneOf("Вторая"));
    QStringList shown;
    for (QQuickItem *f : frames())
        shown << titleOf(f);
    EXPECT_EQ(shown.join(","), "Вторая,Первая");
}

// A task done elsewhere (a sync, another screen) changes the store once: the
// archive's button shows it at once.
TEST_F(TasksTabInput, ATaskDoneElsewhereShowsInTheArchiveButton)
{
    auto *toggle = findItem(window->contentItem(), "tasksArchiveToggle");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isVisible());
    for (const TaskItem &t : QList<TaskItem>(store->tasks()))
        if (t.title == "Первая")
            store->toggle(t.id);
    ASSERT_TRUE(doneOf("Первая"));
    ASSERT_TRUE(test::waitFor([&] { return toggle->isVisible(); }, 1000));
    EXPECT_EQ(model->archiveCount(), 1);
    const auto shown = [&] {
        QStringList titles;
        for (QQuickItem *f : frames())
            titles << titleOf(f);
        return titles.join(",");
    };
    EXPECT_TRUE(test::waitFor([&] { return shown() == "Вторая"; }, 1000)) << shown().toStdString();
}

TEST_F(TasksTabInput, TheKeyboardMovesTicksOpensAndDeletes)
{
    window->requestActivate();
    window->contentItem()->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    QList<QQuickItem *> rows = frames();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_TRUE(rows[1]->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_TRUE(rows[0]->hasActiveFocus());

    // Return opens the details, Space ticks.
    QQuickItem *taskRow = findItem(rows[0], "taskRow");
    ASSERT_NE(taskRow, nullptr);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(taskRow->property("open").toBool());
    QTest::keyClick(window, Qt::Key_Space);
    settle();
    EXPECT_TRUE(doneOf("Вторая"));

    // Delete takes the focused row away at once (no confirmation, as with the swipe).
    rows = frames();
    ASSERT_EQ(rows.size(), 1);
    rows[0]->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(store->tasks().size(), 1);
    EXPECT_EQ(store->tasks()[0].title, "Вторая");
}

// Space on a row moves its task to the open archive and back; the focus goes
// with the task each time, not to the row left in its place.
TEST_F(TasksTabInput, TheFocusFollowsATickedTaskIntoTheArchiveAndBack)
{
    model->setArchiveOpen(true);
    window->requestActivate();
    QList<QQuickItem *> rows = frames("tasksList");
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(titleOf(rows[0]), "Вторая");
    rows[0]->forceActiveFocus();

    QTest::keyClick(window, Qt::Key_Space);
    settle();
    ASSERT_TRUE(doneOf("Вторая"));
    EXPECT_TRUE(test::waitFor([&] {
        const auto archived = frames("tasksArchive");
        return archived.size() == 1 && archived[0]->hasActiveFocus();
    }, 1000)) << "the focus stayed behind";

    QTest::keyClick(window, Qt::Key_Space);
    settle();
    EXPECT_FALSE(doneOf("Вторая"));
    EXPECT_FALSE(doneOf("Первая"));
    EXPECT_TRUE(test::waitFor([&] {
        for (QQuickItem *f : frames("tasksList"))
            if (titleOf(f) == "Вторая")
                return f->hasActiveFocus();
        return false;
    }, 1000)) << "the focus did not come back with the task";
}

// A handed-over task's answer to its sender: Tab from the row reaches it,
// Space opens its choices, and the first of them ("В работе") is kept.
TEST_F(TasksTabInput, TheSenderIsAnsweredFromTheKeyboard)
{
    TaskItem shared = makeTask("От Анны", TaskItem::Priority::Important, "Без срока");
    shared.source = TaskItem::Source::Delegated;
    shared.shareCode = QStringLiteral("K7M2Q9");
    clock->advance(1000);
    store->add({shared});
    ASSERT_TRUE(test::waitFor([&] { return frames().size() == 3; }, 1000));
    QQuickItem *row = nullptr;
    for (QQuickItem *f : frames())
        if (titleOf(f) == "От Анны")
            row = f;
    ASSERT_NE(row, nullptr);
    window->requestActivate();
    row->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Tab);
    QQuickItem *answer = window->activeFocusItem();
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(row->isAncestorOf(answer)) << "Tab left the row";
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] {
        for (QObject *o : row->findChildren<QObject *>())
            if (o->inherits("QQuickMenu") && o->property("opened").toBool())
                return true;
        return false;
    }, 1000)) << "Space opened no choices";
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] {
        const auto t = store->task(shared.id);
        return t && t->shareState == std::optional<QString>("working");
    }, 1000));
}

TEST_F(TasksTabInput, TheRowMenuOffersItsActionsInFull)
{
    QQuickItem *first = frames()[0];
    QTest::mouseClick(window, Qt::RightButton, {}, centreOf(first));
    QObject *menu = nullptr;
    for (QObject *o : first->findChildren<QObject *>())
        if (o->inherits("QQuickMenu"))
            menu = o;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return menu->property("opened").toBool(); }, 1000));
    // Every entry's text fits inside the menu.
    const double width = menu->property("width").toDouble();
    const int count = menu->property("count").toInt();
    EXPECT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i));
        ASSERT_NE(entry, nullptr);
        EXPECT_LE(entry->implicitWidth(), width) << entry->property("text").toString().toStdString();
        EXPECT_GT(entry->implicitWidth(), 60);
    }
    QMetaObject::invokeMethod(menu, "close");
}

// With no task the empty card shows the mascot item and says what can be done here.
TEST(TasksEmptyCard, ShowsTheSleepingMascot)
{
    registerAppFonts();
    TaskStore *store = AppModel::shared()->tasks();
    for (const TaskItem &t : QList<TaskItem>(store->tasks()))
        store->remove(t);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Window\nimport Dunmar.Tasks\nimport Dunmar.Model\n"
                      "Window { width: 520; height: 500; visible: true; TasksTab { app: AppModel; x: 10; y: 10; width: 500 } }",
                      QUrl(QStringLiteral("qrc:/test/EmptyWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QQuickItem *card = findItem(window->contentItem(), "tasksEmptyCard");
    ASSERT_TRUE(card && card->isVisible());
    QQuickItem *mascot = findItem(card, "emptyCardMascot");
    ASSERT_NE(mascot, nullptr);
    EXPECT_TRUE(mascot->isVisible());
    EXPECT_TRUE(mascot->inherits("dunmar::Mascot"));
    EXPECT_EQ(mascot->property("mood").toString(), "sleepy");
    EXPECT_GT(mascot->implicitWidth(), 0);
    EXPECT_FALSE(card->property("text").toString().contains("микрофон"));
}
