#include "ReportTestSupport.h"

#include "briefings/report/WeekReportSheetModel.h"
#include "briefings/week/WeekReport.h"
#include "briefings/week/WeekReportPdf.h"
#include "kit/Navigation.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;
using namespace dunmar::test;

namespace {

const QString sheetReply = QStringLiteral("ИТОГ:\nНеделя прошла ровно.\nФОКУС:\n1. Закрыть договор\n2. Позвонить Олегу");

struct SheetFixture {
    ScopedHome home;
    QTemporaryDir dir;
    SettingsSuite settings{QStringLiteral("test"), dir.path() + QStringLiteral("/settings.json")};
    Navigation nav;
    HeldReplyModel model;
    bool modelChosen = true;
    int weeksBuilt = 0;
    WeekReportHost host;
    WeekReportSheetModel sheet;

    SheetFixture()
    {
        host.week = [this] {
            ++weeksBuilt;
            return reportSampleWeek();
        };
        host.models = [this]() -> QCoro::Task<TextModel *> { co_return modelChosen ? &model : nullptr; };
        host.settings = &settings;
        host.nav = &nav;
        sheet.setHost(&host);
    }

    // A first sheet opens and goes while its request waits behind the shut gate.
    bool closeOneWhileItWaits()
    {
        model.gate.shut = true;
        auto first = std::make_unique<WeekReportSheetModel>();
        first->setHost(&host);
        first->open();
        return waitFor([&] { return model.users.size() == 1; });
    }
};

WeekReport::Summary rememberedSummary()
{
    return {QStringLiteral("2026-12-14"), QStringLiteral("ru"), QStringLiteral("Уже собрано."), {QStringLiteral("Шаг")},
            QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC)};
}

} // namespace

TEST(WeekReportSheetModel, TheCardFollowsItsState)
{
    using Card = WeekReportSheetModel::Card;
    struct Case {
        bool loading, summary, failed, noModel;
        Card card;
    };
    const Case cases[] = {
        {false, false, false, false, Card::Empty},  {true, false, false, false, Card::Waiting},
        {true, true, false, false, Card::Waiting},  {true, false, true, false, Card::Waiting},
        {true, true, true, false, Card::Waiting},   {false, true, false, false, Card::Shown},
        {false, true, true, false, Card::Shown},    {false, false, true, false, Card::Failed},
        {false, false, true, true, Card::NoModel},  {true, false, true, true, Card::Waiting},
        {false, false, false, true, Card::Empty},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WeekReportSheetModel::cardFor(c.loading, c.summary, c.failed, c.noModel), c.card)
            << c.loading << c.summary << c.failed << c.noModel;
}

TEST(WeekReportSheetModel, ARememberedSummaryShowsAtOnceWithoutAsking)
{
    SheetFixture f;
    WeekReport::saveSummary(f.settings, rememberedSummary());
    f.sheet.open();
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Shown);
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Уже собрано."));
    EXPECT_TRUE(f.sheet.showsRebuild());
    EXPECT_TRUE(f.sheet.showsFocus());
    EXPECT_TRUE(f.model.users.isEmpty());
    EXPECT_TRUE(f.sheet.stamp().startsWith(QStringLiteral("Собрано ")));
}

TEST(WeekReportSheetModel, AsksWhileTheWaitingLineShowsThenShowsTheSummary)
{
    SheetFixture f;
    f.model.gate.shut = true;
    f.model.replies = {sheetReply};
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return f.model.users.size() == 1; }));
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Waiting);
    EXPECT_FALSE(f.sheet.showsRebuild());
    EXPECT_EQ(f.model.maxTokens.value(0), 900);
    EXPECT_FLOAT_EQ(f.model.temperatures.value(0), 0.3f);

    // A second request while one runs is refused.
    f.sheet.rebuild();
    f.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return !f.sheet.loading(); }));
    EXPECT_EQ(f.model.users.size(), 1);
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Shown);
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Неделя прошла ровно."));
    EXPECT_EQ(f.sheet.focus(), (QStringList{QStringLiteral("Закрыть договор"), QStringLiteral("Позвонить Олегу")}));
    // Remembered for the next opening.
    ASSERT_TRUE(WeekReport::cachedSummary(f.settings, QStringLiteral("2026-12-14")));
}

// The request belongs to the sheet: closed while the model thinks, the late
// answer is neither remembered nor shown, and the next opening asks afresh.
TEST(WeekReportSheetModel, ASheetClosedWhileWaitingKeepsNothingAndReopeningAsksAfresh)
{
    SheetFixture f;
    f.model.replies = {QStringLiteral("ИТОГ:\nОпоздавший ответ.")};
    ASSERT_TRUE(f.closeOneWhileItWaits());
    f.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return f.model.answered == 1; }));
    EXPECT_FALSE(WeekReport::cachedSummary(f.settings, QStringLiteral("2026-12-14")));
    EXPECT_TRUE(WeekReport::loadSummaries(f.settings).isEmpty());

    f.model.replies << sheetReply;
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return f.sheet.hasSummary(); }));
    EXPECT_EQ(f.model.users.size(), 2);
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Неделя прошла ровно."));
    const std::optional<WeekReport::Summary> kept = WeekReport::cachedSummary(f.settings, QStringLiteral("2026-12-14"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->summary, QStringLiteral("Неделя прошла ровно."));
}

// Reopened while the first request still waits: a second request, whose
// answer alone is shown and remembered.
TEST(WeekReportSheetModel, ReopenedWhileTheClosedOneStillWaitsOnlyTheNewAnswerCounts)
{
    SheetFixture f;
    f.model.replies = {QStringLiteral("ИТОГ:\nОпоздавший ответ."), sheetReply};
    ASSERT_TRUE(f.closeOneWhileItWaits());
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return f.model.users.size() == 2; }));
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Waiting);
    f.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return f.model.answered == 2 && !f.sheet.loading(); }));
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Неделя прошла ровно."));
    const QList<WeekReport::Summary> kept = WeekReport::loadSummaries(f.settings);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].summary, QStringLiteral("Неделя прошла ровно."));
}

// A summary remembered while the closed sheet's request waited is shown at
// the next opening without asking, and the late answer does not replace it.
TEST(WeekReportSheetModel, ASummaryRememberedMeanwhileShowsWithoutANewRequest)
{
    SheetFixture f;
    f.model.replies = {QStringLiteral("ИТОГ:\nОпоздавший ответ.")};
    ASSERT_TRUE(f.closeOneWhileItWaits());
    WeekReport::saveSummary(f.settings, rememberedSummary());
    f.sheet.open();
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Shown);
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Уже собрано."));
    f.model.gate.open();
    ASSERT_TRUE(waitFor([&] { return f.model.answered == 1; }));
    EXPECT_EQ(f.model.users.size(), 1);
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Уже собрано."));
    const QList<WeekReport::Summary> kept = WeekReport::loadSummaries(f.settings);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].summary, QStringLiteral("Уже собрано."));
}

// No model at all: the card says so (not "try again"), the figures stand.
TEST(WeekReportSheetModel, NoModelSaysWhyAndTheRestStands)
{
    SheetFixture f;
    f.modelChosen = false;
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return !f.sheet.loading(); }));
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::NoModel);
    EXPECT_FALSE(f.sheet.showsFocus());
    EXPECT_EQ(f.sheet.tiles().size(), 4);
    EXPECT_TRUE(f.model.users.isEmpty());
}

// A model that came and gave no text: that failure may mend on a retry.
TEST(WeekReportSheetModel, ModelDownFailsAndRebuildAsksAgain)
{
    SheetFixture f;
    f.model.replies = {std::nullopt};
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return !f.sheet.loading(); }));
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Failed);
    EXPECT_TRUE(f.sheet.showsRebuild());
    EXPECT_FALSE(f.sheet.showsFocus());

    f.model.replies = {std::nullopt, sheetReply};
    f.sheet.rebuild();
    ASSERT_TRUE(waitFor([&] { return !f.sheet.loading() && f.sheet.hasSummary(); }));
    EXPECT_EQ(f.model.users.size(), 2);
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Shown);
}

// A rebuild that fails keeps the summary on screen, without the failure line.
TEST(WeekReportSheetModel, AFailedRebuildKeepsTheShownSummary)
{
    SheetFixture f;
    WeekReport::saveSummary(f.settings, rememberedSummary());
    f.sheet.open();
    f.model.replies = {std::nullopt};
    f.sheet.rebuild();
    ASSERT_TRUE(waitFor([&] { return f.model.users.size() == 1 && !f.sheet.loading(); }));
    EXPECT_TRUE(f.sheet.failed());
    EXPECT_EQ(f.sheet.card(), WeekReportSheetModel::Card::Shown);
    EXPECT_EQ(f.sheet.summaryText(), QStringLiteral("Уже собрано."));
}

TEST(WeekReportSheetModel, AReplyWithoutStepsShowsNoFocusBlock)
{
    SheetFixture f;
    f.model.replies = {QStringLiteral("Неделя прошла ровно, без шагов.")};
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return f.sheet.hasSummary(); }));
    EXPECT_FALSE(f.sheet.showsFocus());
    EXPECT_TRUE(f.sheet.showsRebuild());
}

TEST(WeekReportSheetModel, TheRightColumnFromTheWeek)
{
    SheetFixture f;
    f.modelChosen = false;
    f.sheet.open();
    EXPECT_EQ(f.sheet.range(), QStringLiteral("14 декабря — 15 декабря"));
    const QVariantList tiles = f.sheet.tiles();
    ASSERT_EQ(tiles.size(), 4);
    // Three done against one: up two.
    EXPECT_EQ(tiles[0].toMap().value("value").toString(), "3");
    EXPECT_EQ(tiles[0].toMap().value("chipSymbol").toString(), "arrow.up");
    EXPECT_EQ(tiles[0].toMap().value("chipNumber").toString(), "2");
    EXPECT_EQ(tiles[3].toMap().value("value").toString(), "4");
    const QVariantList people = f.sheet.people();
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0].toMap().value("late").toString(), "· 1 просрочено");
    EXPECT_TRUE(people[0].toMap().value("separator").toBool());
    EXPECT_FALSE(people[1].toMap().value("separator").toBool());
    EXPECT_FALSE(f.sheet.quiet());
    EXPECT_EQ(f.sheet.letters().size(), 7);
}

TEST(WeekReportSheetModel, TextShareHoldsTheReportWithTheSummaryOnceItCame)
{
    SheetFixture f;
    f.modelChosen = false;
    f.sheet.open();
    ASSERT_TRUE(waitFor([&] { return !f.sheet.loading(); }));
    f.sheet.shareText();
    ASSERT_EQ(f.sheet.shareItems().size(), 1);
    const QString bare = f.sheet.shareItems().value(0).toString();
    EXPECT_TRUE(bare.startsWith(QStringLiteral("Отчёт недели · 14 декабря — 15 декабря"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Фокус на следующую неделю:")));
    f.sheet.finishShare();
    EXPECT_TRUE(f.sheet.shareItems().isEmpty());

    WeekReport::saveSummary(f.settings, rememberedSummary());
    SheetFixture second;
    WeekReport::saveSummary(second.settings, rememberedSummary());
    second.sheet.open();
    second.sheet.shareText();
    const QString full = second.sheet.shareItems().value(0).toString();
    EXPECT_TRUE(full.contains(QStringLiteral("Уже собрано."))) << full.toStdString();
    EXPECT_TRUE(full.contains(QStringLiteral("Фокус на следующую неделю:")));
}

TEST(WeekReportSheetModel, PdfShareHandsTheFileOnAndTwoExportsLeaveTwoFiles)
{
    SheetFixture f;
    f.modelChosen = false;
    f.sheet.open();
    f.sheet.sharePDF();
    ASSERT_EQ(f.sheet.shareItems().size(), 1);
    const QString first = f.sheet.shareItems().value(0).toString();
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(fileMode(first), 0600);
    f.sheet.finishShare();
    f.sheet.sharePDF();
    const QString second = f.sheet.shareItems().value(0).toString();
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(f.nav.notice().text.isEmpty());
}

// The scratch folder's mode is made 0700 again before every export, so the
// folder is blocked instead: a file stands where the exports' folder goes.
TEST(WeekReportSheetModel, APdfThatCannotBeWrittenSaysSo)
{
    SheetFixture f;
    f.modelChosen = false;
    f.sheet.open();
    QDir(WeekReport::weekExportsFolder()).removeRecursively();
    writeFile(WeekReport::weekExportsFolder(), "в пути файл");
    QStringList logged;
    platform::setLogSink([&](const QString &line) { logged << line; });
    f.sheet.sharePDF();
    platform::setLogSink({});
    EXPECT_TRUE(f.sheet.shareItems().isEmpty());
    EXPECT_EQ(f.nav.notice().text, QStringLiteral("Отчёт не сохранился"));
    // One diagnostics line says so.
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("отчёт недели"))) << logged[0].toStdString();
}
