// The week card over real stores: two tasks closed today, one yesterday and
// three open, done days today and the two days before.
#include "model/AppModel.h"

#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class WeekCardView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(15, 0), QTimeZone::utc()));
        app = AppModel::shared();
        QList<TaskItem> batch;
        const auto task = [&](const char *title, std::optional<QDateTime> doneAt) {
            TaskItem t;
            t.title = QString::fromUtf8(title);
            t.done = doneAt.has_value();
            t.doneAt = doneAt;
            batch.append(t);
        };
        task("Отчёт", clock->now().addSecs(-3600));
        task("Звонок", clock->now().addSecs(-7200));
        task("Вчерашнее", clock->now().addDays(-1));
        task("Смета", std::nullopt);
        task("Письмо", std::nullopt);
        task("Договор", std::nullopt);
        app->tasks()->add(batch);
        for (const TaskItem &t : batch)
            ids << t.id;
        SettingsSuite::standard()->setValue("doneDays", QStringList{"2026-12-14", "2026-12-15", "2026-12-16"});

        window.resize(480, 700);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Briefings.Progress
Item {
    id: root
    required property QtObject app
    WeekCard { objectName: "card"; app: root.app; x: 10; y: 10; width: 460 }
}
)",
                          QUrl(QStringLiteral("qrc:/test/WeekCardProbe.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(app)}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        card = root->findChild<QQuickItem *>(QStringLiteral("card"));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        root.reset();
        app->tasks()->applyBatch({}, ids);
        SettingsSuite::standard()->remove("doneDays");
        app->nav()->setWeekReportRoute(false);
    }
    QString textOf(const char *name) const
    {
        QQuickItem *item = test::findItem(window.contentItem(), QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("(missing)");
    }
    QString chipLabel(const char *name) const
    {
        QQuickItem *item = test::findItem(card, QString::fromLatin1(name));
        return item ? item->property("label").toString() : QStringLiteral("(missing)");
    }
    void click(QQuickItem *item) { QTest::mouseClick(&window, Qt::LeftButton, {}, test::centreOf(item)); }
    QList<QQuickItem *> shown(const char *name) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : test::visibleItems(window.contentItem()))
            if (item->objectName() == QLatin1String(name))
                out << item;
        return out;
    }

    ScopedVirtualClock clock;
    AppModel *app = nullptr;
    QList<QUuid> ids;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
    QQuickItem *card = nullptr;
};

} // namespace

TEST_F(WeekCardView, ShowsTodaysWorkTheStreakAndTheAwards)
{
    // Closed today 2, open 3: 2 / 5 and a bar at 0.4; yesterday's counts in neither.
    EXPECT_EQ(textOf("weekCardCount"), QStringLiteral("2 / 5"));
    EXPECT_DOUBLE_EQ(test::findItem(card, "weekCardBar")->property("value").toDouble(), 0.4);
    EXPECT_EQ(chipLabel("streakChip"), QStringLiteral("3 дня подряд"));
    // Three tasks done: "first" only.
    EXPECT_EQ(chipLabel("awardsChip"), QStringLiteral("1 из 10"));

    click(test::findItem(card, "reportChip"));
    EXPECT_TRUE(app->nav()->weekReportRoute());
}

TEST_F(WeekCardView, TheAwardsSheetListsReachedAndOpenAwards)
{
    click(test::findItem(card, "awardsChip"));
    ASSERT_TRUE(test::waitFor([&] { return shown("awardCell").size() == 10; }));
    const QList<QQuickItem *> cells = shown("awardCell");
    const auto progressOf = [](QQuickItem *cell) {
        QQuickItem *p = test::findItem(cell, "awardProgress");
        return p && p->isVisible() ? p->property("text").toString() : QStringLiteral("Получено");
    };
    EXPECT_EQ(progressOf(cells[0]), QStringLiteral("Получено"));
    EXPECT_EQ(progressOf(cells[1]), QStringLiteral("3 из 10"));
    EXPECT_EQ(progressOf(cells[2]), QStringLiteral("3 из 100"));
    EXPECT_EQ(progressOf(cells[8]), QStringLiteral("3 из 7"));
    EXPECT_EQ(progressOf(cells[9]), QStringLiteral("3 из 30"));
    EXPECT_EQ(textOf("awardsStreakLine"), QStringLiteral("Серия: 3 · лучшая 3"));

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return shown("awardCell").isEmpty(); }));
    EXPECT_FALSE(card->property("awardsOpen").toBool());
}

TEST_F(WeekCardView, TheKeyboardOpensTheStreakSheet)
{
    window.requestActivate();
    QQuickItem *streak = test::findItem(card, "streakChip");
    streak->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] { return shown("streakDay").size() == 14; }));
    EXPECT_EQ(textOf("streakTitle"), QStringLiteral("3 дня подряд"));
    EXPECT_EQ(textOf("streakBest"), QStringLiteral("Лучшая серия — 3 дня"));
    // Today is done: no hint under the grid.
    EXPECT_TRUE(shown("streakHint").isEmpty());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return !card->property("streakOpen").toBool(); }));
}

// Nothing done today but yesterday: the chip keeps the streak and the sheet
// asks for today; with no days at all the chip invites to start.
TEST_F(WeekCardView, TheStreakSheetAsksForTodayAndTheChipInvitesToStart)
{
    SettingsSuite::standard()->setValue("doneDays", QStringList{"2026-12-14", "2026-12-15"});
    EXPECT_EQ(chipLabel("streakChip"), QStringLiteral("2 дня подряд"));
    click(test::findItem(card, "streakChip"));
    ASSERT_TRUE(test::waitFor([&] { return shown("streakHint").size() == 1; }));
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return !card->property("streakOpen").toBool(); }));

    SettingsSuite::standard()->setValue("doneDays", QStringList{});
    EXPECT_EQ(chipLabel("streakChip"), QStringLiteral("Начните серию"));
}

// Ten more tasks closed today: 2 / 5 becomes 12 / 15, the done count rolling
// up through the counts between while the spoken count is the new one.
TEST_F(WeekCardView, AChangedCountRollsToItsNewValue)
{
    QQuickItem *doneCount = test::findItem(card, "weekCardDone");
    ASSERT_NE(doneCount, nullptr);
    EXPECT_EQ(doneCount->property("text").toString(), QStringLiteral("2"));

    QList<TaskItem> batch;
    for (int i = 0; i < 10; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Сделано %1").arg(i);
        t.done = true;
        t.doneAt = clock->now().addSecs(-60 * (i + 1));
        batch.append(t);
    }
    app->tasks()->add(batch);
    for (const TaskItem &t : batch)
        ids << t.id;

    QList<int> read;
    ASSERT_TRUE(test::waitFor([&] {
        const int now = doneCount->property("text").toInt();
        if (read.isEmpty() || read.last() != now)
            read << now;
        return textOf("weekCardCount") == QStringLiteral("12 / 15");
    })) << textOf("weekCardCount").toStdString();
    int between = 0;
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_GE(read[i], 2);
        EXPECT_LE(read[i], 12);
        if (i > 0) {
            EXPECT_GT(read[i], read[i - 1]);
        }
        if (read[i] != 2 && read[i] != 12)
            ++between;
    }
    EXPECT_GE(between, 1);
    QQuickItem *count = test::findItem(card, "weekCardCount");
    EXPECT_EQ(QQmlProperty(count, QStringLiteral("Accessible.name"), qmlContext(count)).read().toString(),
              QStringLiteral("12 / 15"));
}
