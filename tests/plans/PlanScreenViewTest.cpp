// The plan screen over the shared app model: a long transcript makes only
// the turns near the view, and scrolling brings the others.
#include "kit/Navigation.h"
#include "support/QuickItems.h"
#include "meetings/MeetingStore.h"
#include "model/AppModel.h"
#include "platform/JsonCoding.h"

#include <QQmlComponent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// 1 000 turns of two speakers, every hundredth marked, and one stage.
Meeting longMeeting()
{
    Meeting m;
    m.title = QStringLiteral("Длинная встреча");
    m.createdAt = QDateTime::currentDateTimeUtc().addSecs(-7200);
    m.duration = 3600;
    m.status = Meeting::Status::Ready;
    m.speakers = {{0, QStringLiteral("Я"), 0}, {1, QStringLiteral("Марина"), 1}};
    for (int i = 0; i < 1000; ++i)
        m.turns << Turn{i, i % 2, i * 3.0, i * 3.0 + 2, QStringLiteral("Реплика номер %1.").arg(i),
                        i % 100 == 0 ? std::optional<bool>(true) : std::nullopt};
    PlanStage stage;
    stage.title = QStringLiteral("Подготовка");
    PlanTask task;
    task.title = QStringLiteral("Собрать отчёт");
    stage.tasks << task;
    m.stages << stage;
    return m;
}

// Four stages of ten tasks, "Задача <stage>.<task>", and a few turns.
Meeting manyTasksMeeting()
{
    Meeting m = longMeeting();
    m.title = QStringLiteral("Много задач");
    m.turns.resize(4);
    m.stages.clear();
    for (int s = 1; s <= 4; ++s) {
        PlanStage stage;
        stage.title = QStringLiteral("Этап %1").arg(s);
        for (int t = 1; t <= 10; ++t) {
            PlanTask task;
            task.title = QStringLiteral("Задача %1.%2").arg(s).arg(t);
            stage.tasks << task;
        }
        m.stages << stage;
    }
    return m;
}

class PlanScreenView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = AppModel::shared();
        ASSERT_TRUE(test::waitFor([&] { return app->meetings()->isLoaded(); }));
        app->meetings()->put(meeting);
        app->nav()->setPlanTab(PlanTab::Value::Text);
        window.resize(1200, 800);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Plans/PlanScreen.qml")));
        screen.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(app)},
                                                    {QStringLiteral("meetingId"), json::fromUuid(meeting.id)}})));
        ASSERT_NE(screen, nullptr) << component.errorString().toStdString();
        screen->setParentItem(window.contentItem());
        screen->setSize(window.size());
        scroller = screen->findChild<QQuickItem *>(QStringLiteral("planScroller"));
        ASSERT_NE(scroller, nullptr);
        settle();
    }
    void TearDown() override
    {
        screen.reset();
        app->nav()->setPlanTab(PlanTab::Value::Plan);
        app->meetings()->remove(meeting.id);
    }
    void settle() { test::pause(300); }
    // The visible items of the screen, the views' rows among them.
    QList<QQuickItem *> shownItems() const { return test::visibleItems(screen.get()); }
    // The texts of the turns made and shown now.
    QStringList turnsShown() const
    {
        QStringList out;
        for (QQuickItem *item : shownItems())
            if (item->objectName() == QLatin1String("planTurn"))
                out << item->property("text").toString();
        return out;
    }
    QQuickItem *shownNamed(const QString &name) const
    {
        for (QQuickItem *item : shownItems())
            if (item->objectName() == name)
                return item;
        return nullptr;
    }
    int shownWithText(const QString &text) const
    {
        int n = 0;
        for (QQuickItem *item : shownItems())
            n += item->property("text").toString() == text;
        return n;
    }

    Meeting meeting = longMeeting();
    AppModel *app = nullptr;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> screen;
    QQuickItem *scroller = nullptr;
};

TEST_F(PlanScreenView, ALongTranscriptMakesOnlyTheTurnsNearTheView)
{
    const QStringList first = turnsShown();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), 60);
    EXPECT_TRUE(first.contains(QStringLiteral("Реплика номер 0.")));
    EXPECT_FALSE(first.contains(QStringLiteral("Реплика номер 999.")));
    // Turn 0 is marked, and the title heads the page.
    EXPECT_EQ(shownWithText(QStringLiteral("отметка")), 1);
    EXPECT_EQ(shownWithText(meeting.title), 1);

    QMetaObject::invokeMethod(scroller, "positionViewAtEnd");
    settle();
    const QStringList last = turnsShown();
    EXPECT_LT(last.size(), 60);
    EXPECT_TRUE(last.contains(QStringLiteral("Реплика номер 999.")));
    EXPECT_FALSE(last.contains(QStringLiteral("Реплика номер 0.")));
}

TEST_F(PlanScreenView, SwitchingTabsReplacesTheTurnsWithThePlanAndBack)
{
    app->nav()->setPlanTab(PlanTab::Value::Plan);
    settle();
    EXPECT_TRUE(turnsShown().isEmpty());
    EXPECT_EQ(shownWithText(QStringLiteral("Собрать отчёт")), 1);

    app->nav()->setPlanTab(PlanTab::Value::Text);
    settle();
    EXPECT_TRUE(turnsShown().contains(QStringLiteral("Реплика номер 0.")));
    EXPECT_EQ(shownWithText(QStringLiteral("Собрать отчёт")), 0);
}

// A tick redraws the task's row in place: an unfolded row stays unfolded.
TEST_F(PlanScreenView, ATickKeepsTheTaskRowAndItsUnfolding)
{
    app->nav()->setPlanTab(PlanTab::Value::Plan);
    settle();
    const QPointer<QQuickItem> mark = shownNamed(QStringLiteral("planTaskMark"));
    QQuickItem *text = shownNamed(QStringLiteral("planTaskText"));
    ASSERT_TRUE(mark && text);
    EXPECT_EQ(shownNamed(QStringLiteral("planTaskRemove")), nullptr);
    QMetaObject::invokeMethod(text, "clicked");
    settle();
    ASSERT_NE(shownNamed(QStringLiteral("planTaskRemove")), nullptr);

    QMetaObject::invokeMethod(mark, "clicked");
    settle();
    EXPECT_TRUE(app->meetings()->find(meeting.id)->stages[0].tasks[0].done);
    EXPECT_FALSE(mark.isNull());
    EXPECT_NE(shownNamed(QStringLiteral("planTaskRemove")), nullptr);
}

class PlanScreenTasks : public PlanScreenView
{
protected:
    PlanScreenTasks() { meeting = manyTasksMeeting(); }
    void SetUp() override
    {
        PlanScreenView::SetUp();
        app->nav()->setPlanTab(PlanTab::Value::Plan);
        settle();
    }
    // The titles of the task rows made and shown now, in the order of their places.
    QStringList tasksShown() const
    {
        QList<QQuickItem *> marks;
        for (QQuickItem *item : shownItems())
            if (item->objectName() == QLatin1String("planTaskMark"))
                marks << item;
        std::sort(marks.begin(), marks.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y();
        });
        QStringList out;
        for (QQuickItem *mark : marks)
            out << taskOf(mark);
        return out;
    }
    // The title of the task whose row holds an item, or "".
    static QString taskOf(QQuickItem *item)
    {
        for (QQuickItem *p = item; p; p = p->parentItem())
            if (p->property("task").isValid())
                return p->property("task").toMap().value(QStringLiteral("title")).toString();
        return {};
    }
    static QStringList allTitles()
    {
        QStringList out;
        for (int s = 1; s <= 4; ++s)
            for (int t = 1; t <= 10; ++t)
                out << QStringLiteral("Задача %1.%2").arg(s).arg(t);
        return out;
    }
    // Whether an item lies whole inside the scrolling area.
    bool inView(QQuickItem *item) const
    {
        const QRectF r = item->mapRectToItem(scroller, QRectF(0, 0, item->width(), item->height()));
        return r.top() >= 0 && r.bottom() <= scroller->height();
    }
};

TEST_F(PlanScreenTasks, OnlyTheTaskRowsNearTheViewAreMade)
{
    const QStringList titles = allTitles();
    const QStringList first = tasksShown();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), 30);
    EXPECT_EQ(first, titles.mid(0, first.size()));
    // The wide layout keeps its right column beside the rows.
    ASSERT_NE(shownNamed(QStringLiteral("planRightColumn")), nullptr);

    QMetaObject::invokeMethod(scroller, "positionViewAtEnd");
    settle();
    const QStringList last = tasksShown();
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LT(last.size(), 30);
    EXPECT_EQ(last, titles.mid(titles.size() - last.size()));
    EXPECT_NE(shownNamed(QStringLiteral("planWholePlan")), nullptr);
}

// Tab goes through every task's controls in plan order, rows far from the
// view made and scrolled into view as they are reached; Shift+Tab comes back.
TEST_F(PlanScreenTasks, TabReachesEveryTaskInOrderAndShiftTabComesBack)
{
    window.requestActivate();
    // From the top bar's last button through the header (the wide layout's
    // two tabs and the right column's two speakers) to the rows' first control.
    QQuickItem *remove = shownNamed(QStringLiteral("planDelete"));
    ASSERT_NE(remove, nullptr);
    remove->forceActiveFocus(Qt::TabFocusReason);
    QStringList header;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        ASSERT_NE(window.activeFocusItem(), nullptr) << i;
        header << window.activeFocusItem()->objectName();
    }
    EXPECT_EQ(header, (QStringList{"planSegment", "planSegment", "speakerChip", "speakerChip", "planSelectToggle"}));
    // Per task: the mark, the text, the assign and bell buttons.
    const QStringList controls{"planTaskMark", "planTaskText", "planTaskAssign", "planTaskBell"};
    QStringList reached, expected;
    for (const QString &title : allTitles())
        for (const QString &control : controls)
            expected << title + " " + control;
    int stages = 0, outOfView = 0;
    for (int i = 0; i < 4 + int(expected.size()) + 1; ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QQuickItem *focused = window.activeFocusItem();
        ASSERT_NE(focused, nullptr) << i;
        outOfView += !inView(focused);
        if (focused->objectName() == QLatin1String("stageBell"))
            ++stages;
        else if (controls.contains(focused->objectName()))
            reached << taskOf(focused) + " " + focused->objectName();
        else
            EXPECT_EQ(focused->objectName(), QStringLiteral("planWholePlan")) << i;
    }
    EXPECT_EQ(stages, 4);
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(outOfView, 0);
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("planWholePlan"));
    // Past the rows, back to the top bar.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("planBack"));
    shownNamed(QStringLiteral("planWholePlan"))->forceActiveFocus(Qt::BacktabFocusReason);

    QStringList back;
    for (int i = 0; i < 4 + int(expected.size()); ++i) {
        QTest::keyClick(&window, Qt::Key_Backtab);
        QQuickItem *focused = window.activeFocusItem();
        ASSERT_NE(focused, nullptr) << i;
        outOfView += !inView(focused);
        if (controls.contains(focused->objectName()))
            back.prepend(taskOf(focused) + " " + focused->objectName());
    }
    EXPECT_EQ(back, expected);
    EXPECT_EQ(outOfView, 0);
    QTest::keyClick(&window, Qt::Key_Backtab);
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("planSelectToggle"));
    QTest::keyClick(&window, Qt::Key_Backtab);
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("speakerChip"));
    EXPECT_TRUE(inView(window.activeFocusItem()));
}

// The narrow layout: the speakers above the three tabs, then the rows.
TEST_F(PlanScreenTasks, NarrowTabFromTheHeaderReachesTheRows)
{
    window.resize(800, 800);
    screen->setSize(window.size());
    settle();
    ASSERT_EQ(shownNamed(QStringLiteral("planRightColumn")), nullptr);
    window.requestActivate();
    QQuickItem *remove = shownNamed(QStringLiteral("planDelete"));
    ASSERT_NE(remove, nullptr);
    remove->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        ASSERT_NE(window.activeFocusItem(), nullptr) << i;
        reached << window.activeFocusItem()->objectName();
        EXPECT_TRUE(inView(window.activeFocusItem())) << i;
    }
    EXPECT_EQ(reached, (QStringList{"speakerChip", "speakerChip", "planSegment", "planSegment", "planSegment",
                                    "planSelectToggle", "stageBell", "planTaskMark"}));
    EXPECT_EQ(taskOf(window.activeFocusItem()), QStringLiteral("Задача 1.1"));
}

// An unfolded task far down stays unfolded after its row was scrolled away
// and made again.
TEST_F(PlanScreenTasks, AnUnfoldedTaskStaysUnfoldedWhenItsRowIsMadeAgain)
{
    QQuickItem *text = shownNamed(QStringLiteral("planTaskText"));
    ASSERT_NE(text, nullptr);
    const QString title = taskOf(text);
    QMetaObject::invokeMethod(text, "clicked");
    settle();
    ASSERT_NE(shownNamed(QStringLiteral("planTaskRemove")), nullptr);
    QMetaObject::invokeMethod(scroller, "positionViewAtEnd");
    settle();
    EXPECT_FALSE(tasksShown().contains(title));
    EXPECT_EQ(shownNamed(QStringLiteral("planTaskRemove")), nullptr);
    QMetaObject::invokeMethod(scroller, "positionViewAtBeginning");
    settle();
    QQuickItem *remove = shownNamed(QStringLiteral("planTaskRemove"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(taskOf(remove), title);

    // Its "Убрать из плана" is its last control: Tab goes on to the next
    // task's mark, Shift+Tab comes back to it.
    window.requestActivate();
    remove->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_NE(window.activeFocusItem(), nullptr);
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("planTaskMark"));
    const QStringList titles = allTitles();
    ASSERT_LT(titles.indexOf(title) + 1, titles.size());
    EXPECT_EQ(taskOf(window.activeFocusItem()), titles[titles.indexOf(title) + 1]);
    QTest::keyClick(&window, Qt::Key_Backtab);
    EXPECT_EQ(window.activeFocusItem(), remove);
}

} // namespace
