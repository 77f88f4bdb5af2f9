// The week report sheet in a window: the waiting line, then the summary and
// the focus steps; the tiles, the chart and the people rows; the failure line
// and the rebuild by mouse; the text share by keyboard.
#include "ReportTestSupport.h"

#include "briefings/report/WeekChartItems.h"
#include "briefings/week/WeekReport.h"
#include "kit/Navigation.h"
#include "platform/SettingsSuite.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;
using namespace dunmar::test;

namespace {

struct SheetWindow {
    ScopedHome home;
    QTemporaryDir dir;
    SettingsSuite settings{QStringLiteral("test"), dir.path() + QStringLiteral("/settings.json")};
    Navigation nav;
    HeldReplyModel model;
    bool modelChosen = true;
    WeekReportHost host;
    QQmlPropertyMap app;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> sheet;
    QString error;

    SheetWindow()
    {
        host.week = [] { return reportSampleWeek(); };
        host.models = [this]() -> QCoro::Task<TextModel *> { co_return modelChosen ? &model : nullptr; };
        host.settings = &settings;
        host.nav = &nav;
        app.insert(QStringLiteral("weekReportHost"), QVariant::fromValue<QObject *>(&host));
        window.resize(900, 900);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    bool open()
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Briefings/Report/WeekReportSheet.qml")));
        if (!component.isReady()) {
            error = component.errorString();
            return false;
        }
        sheet.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)}})));
        if (!sheet) {
            error = component.errorString();
            return false;
        }
        sheet->setParentItem(window.contentItem());
        sheet->setSize(QSizeF(900, 900));
        return QTest::qWaitForWindowExposed(&window);
    }

    QQuickItem *find(const char *name) const { return findItem(sheet.get(), QString::fromLatin1(name)); }
    bool shows(const char *name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }
    QList<QQuickItem *> all(const char *name) const
    {
        QList<QQuickItem *> out;
        QList<QQuickItem *> named;
        collectItems(sheet.get(), QString::fromLatin1(name), named);
        for (QQuickItem *item : named)
            if (item->isVisible())
                out << item;
        return out;
    }
    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
};

} // namespace

TEST(WeekReportSheetView, WaitsThenShowsTheSummaryFiguresAndPeople)
{
    SheetWindow w;
    w.model.gate.shut = true;
    w.model.replies = {QStringLiteral("ИТОГ:\nНеделя прошла ровно.\nФОКУС:\n1. Закрыть договор\n2. Позвонить Олегу")};
    ASSERT_TRUE(w.open()) << w.error.toStdString();

    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportWaiting"); })) << "no waiting line";
    EXPECT_FALSE(w.shows("weekReportRebuild"));
    EXPECT_EQ(w.find("weekReportRange")->property("text").toString(), QStringLiteral("14 декабря — 15 декабря"));

    w.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportSummary"); })) << "no summary";
    EXPECT_EQ(w.find("weekReportSummary")->property("text").toString(), QStringLiteral("Неделя прошла ровно."));
    EXPECT_FALSE(w.shows("weekReportWaiting"));
    EXPECT_TRUE(w.shows("weekReportRebuild"));
    ASSERT_TRUE(waitFor([&] { return w.all("weekReportStep").size() == 2; }));
    EXPECT_EQ(w.all("weekReportStep")[1]->property("text").toString(), QStringLiteral("Позвонить Олегу"));

    // The right column.
    ASSERT_TRUE(waitFor([&] { return w.all("tileValue").size() == 4; }));
    EXPECT_EQ(w.all("tileValue")[0]->property("text").toString(), QStringLiteral("3"));
    auto *chart = qobject_cast<WeekActivityChart *>(w.find("weekActivityChart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(w.shows("weekActivityQuiet"));
    // Monday: a task and an assignment; Tuesday: two tasks and a meeting.
    EXPECT_EQ(chart->geometry().segments.size(), 4);
    EXPECT_EQ(w.all("tileBars").size(), 4);
    EXPECT_EQ(w.all("weekPersonRow").size(), 2);
}

// Counts only after today and nobody with assignments: the quiet line in
// place of the chart, and no people section.
TEST(WeekReportSheetView, AQuietWeekSaysSo)
{
    SheetWindow w;
    w.modelChosen = false;
    w.host.week = [] {
        WeekData quiet;
        quiet.today = 2;
        quiet.tasks = {0, 0, 0, 4, 0, 0, 0};
        quiet.range = QStringLiteral("14 декабря — 16 декабря");
        return quiet;
    };
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekActivityQuiet"); }));
    EXPECT_EQ(w.find("weekActivityQuiet")->property("text").toString(),
              QStringLiteral("Пока тихо — сделанные дела, совещания и закрытые поручения появятся здесь по дням."));
    EXPECT_FALSE(w.find("weekActivityChart")->isVisible());
    EXPECT_FALSE(w.find("weekReportPeople")->isVisible());
    ASSERT_TRUE(waitFor([&] { return w.all("tileValue").size() == 4; }));
}

// No model may answer: the card says why and what to do, never "try again",
// and the figures stand.
TEST(WeekReportSheetView, NoModelSaysWhatToDo)
{
    SheetWindow w;
    w.modelChosen = false;
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportNoModel"); }));
    const QString text = w.find("weekReportNoModel")->property("text").toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Скачайте Дунмар Лайт"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("разрешите облачный ИИ"))) << text.toStdString();
    EXPECT_FALSE(w.shows("weekReportFailed"));
    EXPECT_FALSE(w.shows("weekReportSummary"));
    ASSERT_TRUE(waitFor([&] { return w.all("tileValue").size() == 4; }));
}

TEST(WeekReportSheetView, ModelDownShowsTheFailureLineAndRebuildAsksAgain)
{
    SheetWindow w;
    w.model.replies = {std::nullopt, QStringLiteral("Итоги: всё по плану.")};
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportFailed"); }));
    EXPECT_EQ(w.find("weekReportFailed")->property("text").toString(),
              QStringLiteral("Модель не ответила — цифры посчитаны на устройстве. Попробуйте пересобрать."));
    ASSERT_TRUE(w.shows("weekReportRebuild"));

    w.click(w.find("weekReportRebuild"));
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportSummary"); }));
    EXPECT_EQ(w.model.users.size(), 2);
    EXPECT_FALSE(w.shows("weekReportFailed"));
    EXPECT_FALSE(w.shows("weekReportFocus"));
}

TEST(WeekReportSheetView, TheTextShareOpensTheShareSheetByKeyboard)
{
    SheetWindow w;
    w.modelChosen = false;
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    QQuickItem *button = w.find("weekReportShareText");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitFor([&] { return button->isVisible(); }));
    button->forceActiveFocus();
    QTest::keyClick(&w.window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportShareSheet"); }));
    const QVariantList items = w.find("weekReportShareSheet")->property("items").toList();
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0].toString().startsWith(QStringLiteral("Отчёт недели · ")));
    QTest::keyClick(&w.window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !w.shows("weekReportShareSheet"); }));
}

// A week built again keeps the tiles, and their figures count up to the new
// values through the values between.
TEST(WeekReportSheetView, TheTileFiguresCountUpWhenTheWeekChanges)
{
    SheetWindow w;
    w.modelChosen = false;
    WeekData week = reportSampleWeek();
    w.host.week = [&] { return week; };
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return w.all("tileValue").size() == 4; }));
    QQuickItem *done = w.all("tileValue")[0];
    // Shown at once when made: 1 + 2 done.
    EXPECT_EQ(done->property("text").toString(), QStringLiteral("3"));

    // 10 + 50 done now; the meetings stay at 1.
    week.tasks = {10, 50, 0, 0, 0, 0, 0};
    Q_EMIT w.host.weekChanged();
    QList<int> read;
    ASSERT_TRUE(waitFor([&] {
        const int now = done->property("text").toInt();
        if (read.isEmpty() || read.last() != now)
            read << now;
        return now == 60;
    })) << "stopped at " << done->property("text").toString().toStdString();
    EXPECT_EQ(w.all("tileValue")[0], done) << "the tile was made again";
    int between = 0;
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_GE(read[i], 3);
        EXPECT_LE(read[i], 60);
        if (i > 0) {
            EXPECT_GT(read[i], read[i - 1]);
        }
        if (read[i] != 3 && read[i] != 60)
            ++between;
    }
    EXPECT_GE(between, 1);
    EXPECT_EQ(w.all("tileValue")[1]->property("text").toString(), QStringLiteral("1"));
}

// Closing the sheet while its request waits gives the request up: the late
// answer is not remembered, and the sheet opened again asks anew and shows
// only its own answer.
TEST(WeekReportSheetView, ClosedWhileWaitingItKeepsNothingAndReopenedItAsksAgain)
{
    SheetWindow w;
    w.model.gate.shut = true;
    w.model.replies = {QStringLiteral("ИТОГ:\nОпоздавший ответ."), QStringLiteral("ИТОГ:\nСвежий итог.")};
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportWaiting") && w.model.users.size() == 1; }));
    w.sheet.reset();
    w.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return w.model.answered == 1; }));
    EXPECT_TRUE(WeekReport::loadSummaries(w.settings).isEmpty());

    w.model.gate.shut = true;
    ASSERT_TRUE(w.open()) << w.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportWaiting") && w.model.users.size() == 2; }));
    w.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return w.shows("weekReportSummary"); }));
    EXPECT_EQ(w.find("weekReportSummary")->property("text").toString(), QStringLiteral("Свежий итог."));
    const QList<WeekReport::Summary> kept = WeekReport::loadSummaries(w.settings);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].summary, QStringLiteral("Свежий итог."));
}
