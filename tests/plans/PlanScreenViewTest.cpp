// The plan screen over the shared app model: a long transcript makes only
// the turns near the view, and scrolling brings the others.
#include "app/kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "model/AppModel.h"
#include "platform/JsonCoding.h"

#include <QQmlComponent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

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
            component.createWithInitialProperties({{QStringLiteral("meetingId"), json::fromUuid(meeting.id)}})));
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
    void settle() { test::waitFor([] { return false; }, 300); }
    // The visible items of the screen, the views' rows among them.
    static void collect(QQuickItem *item, QList<QQuickItem *> &out)
    {
        if (!item->isVisible())
            return;
        out << item;
        for (QQuickItem *child : item->childItems())
            collect(child, out);
    }
    QList<QQuickItem *> shownItems() const
    {
        QList<QQuickItem *> out;
        collect(screen.get(), out);
        return out;
    }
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

} // namespace
