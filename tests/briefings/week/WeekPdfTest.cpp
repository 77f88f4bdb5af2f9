#include "briefings/week/WeekReportPdf.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "support/PdfReadBack.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <utime.h>

using namespace dunmar;

namespace {

WeekData reportWeek()
{
    WeekData w;
    w.range = "8 декабря — 11 декабря";
    w.key = "2025-12-08";
    w.today = 3;
    w.tasks = {4, 3, 0, 0, 0, 0, 0};        // 7 against 5 at the same point: +2
    w.prevSpan = {5, 12, 1, 2};      // meetings 10 against 12: −2
    w.meetings = {0, 1, 0, 0, 9, 0, 0};     // Friday's 9 lies ahead of today: not drawn, but counted
    w.assignments = {0, 0, 0, 1, 0, 0, 0};  // 1 against 1: "="
    w.active = {true, true, false, true, false, false, false};
    w.streak = 12;
    w.best = 30;
    w.doneTitles = {"Сдать отчёт", "Проверить смету"};
    w.slipped = {"Договор — Просрочено"};
    w.people = {{"Вера", 1, 2, 1, {}, {}}, {"Олег", 3, 2, 0, {}, {}}};
    return w;
}

} // namespace

TEST(WeekPdf, ReadsBackWithTheFiguresAndTheFocus)
{
    test::ScopedHome home;
    const WeekReport::Summary summary{"2025-12-08", "ru", "Неделя прошла ровно.", {"Позвонить Олегу", "Закрыть договор"}, {}};
    const auto path = WeekReport::writePDF(reportWeek(), summary);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->startsWith(WeekReport::weekExportsFolder() + "/")) << path->toStdString();
    EXPECT_TRUE(path->startsWith(Paths::scratchDir() + "/"));
    EXPECT_EQ(QFileInfo(*path).fileName(), "Отчёт недели — 8 декабря — 11 декабря.pdf");
    EXPECT_EQ(test::fileMode(*path), 0600);
    EXPECT_EQ(test::fileMode(QFileInfo(*path).absolutePath()), 0700);

    const QString text = test::pdfText(*path);
    for (const char *expected :
         {"ОТЧЁТ НЕДЕЛИ", "8 декабря — 11 декабря", "серия 12, лучшая 30", "дел сделано", "совещаний", "поручение закрыто",
          "дней подряд", "+2", "=", "\u22122", "ИТОГИ НЕДЕЛИ", "Неделя прошла ровно.", "ФОКУС НА СЛЕДУЮЩУЮ НЕДЕЛЮ",
          "Позвонить Олегу", "Закрыть договор", "ПОРУЧЕНИЯ ПО ЛЮДЯМ", "Вера", "сдал 1, в работе 2, опаздывает 1",
          "сдал 3, в работе 2", "СДЕЛАНО", "Сдать отчёт", "ПРОСРОЧЕНО", "Договор — Просрочено",
          "Составлено в Дунмаре · стр. 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The values 7, 10 (meetings) and the streak 12.
    for (const char *value : {"7", "10", "12"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    EXPECT_FALSE(text.contains("Олег: ")) << "the rows show the status without the name";

    const QString info = test::pdfInfo(*path);
    EXPECT_TRUE(info.contains("595 x 842 pts")) << info.toStdString();
    EXPECT_TRUE(info.contains("Отчёт недели · 8 декабря — 11 декабря")) << info.toStdString();
    EXPECT_TRUE(info.contains("Дунмар")) << info.toStdString();
}

TEST(WeekPdf, AQuietWeekIsOnePageWithoutSummary)
{
    test::ScopedHome home;
    WeekData w;
    w.range = "15 декабря — 15 декабря";
    const auto path = WeekReport::writePDF(w, std::nullopt);
    ASSERT_TRUE(path);
    const QString text = test::pdfText(*path);
    EXPECT_TRUE(text.contains("Составлено в Дунмаре · стр. 1"));
    EXPECT_FALSE(text.contains("стр. 2"));
    EXPECT_FALSE(text.contains("ИТОГИ НЕДЕЛИ"));
    EXPECT_FALSE(text.contains("ФОКУС"));
    EXPECT_TRUE(test::pdfInfo(*path).contains("Pages:           1"));
}

TEST(WeekPdf, LongListsRunOntoNumberedPages)
{
    test::ScopedHome home;
    WeekData w = reportWeek();
    for (int i = 1; i <= 60; ++i)
        w.slipped << QStringLiteral("Просроченное дело %1").arg(i);
    for (int i = 1; i <= 20; ++i)
        w.doneTitles << QStringLiteral("Сделанное %1").arg(i);
    const auto path = WeekReport::writePDF(w, std::nullopt);
    ASSERT_TRUE(path);
    const QString text = test::pdfText(*path);
    EXPECT_TRUE(text.contains("Просроченное дело 60"));
    EXPECT_TRUE(text.contains("стр. 2"));
    // 2 titles of the week and 13 of the added twenty make the fifteen drawn.
    EXPECT_TRUE(text.contains("Сделанное 13"));
    EXPECT_FALSE(text.contains("Сделанное 14"));
}

TEST(WeekPdf, TwoExportsOfOneWeekLeaveTwoFiles)
{
    test::ScopedHome home;
    const auto first = WeekReport::writePDF(reportWeek(), std::nullopt);
    const auto second = WeekReport::writePDF(reportWeek(), std::nullopt);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(QFileInfo(*first).fileName(), QFileInfo(*second).fileName());
    EXPECT_TRUE(QFileInfo::exists(*first));
    EXPECT_TRUE(QFileInfo::exists(*second));
    EXPECT_EQ(QDir(WeekReport::weekExportsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST(WeekPdf, ARangeFromOutsideMakesAPlainName)
{
    EXPECT_EQ(WeekReport::pdfFileName("8/12 — 11/12"), "Отчёт недели — 8-12 — 11-12.pdf");
    EXPECT_EQ(WeekReport::pdfFileName(QString("../..\n") + QChar(0)), "Отчёт недели — ..-..--.pdf");
    test::ScopedHome home;
    WeekData w;
    w.range = "../../etc";
    const auto path = WeekReport::writePDF(w, std::nullopt);
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath().section('/', 0, -2), WeekReport::weekExportsFolder());
}

TEST(WeekPdf, AnUnwritableFolderGivesNoFile)
{
    test::ScopedHome home;
    // A plain file where the exports' folder should be: no folder can be made.
    test::writeFile(WeekReport::weekExportsFolder(), "в пути");
    QStringList lines;
    platform::setLogSink([&](const QString &line) { lines << line; });
    EXPECT_FALSE(WeekReport::writePDF(reportWeek(), std::nullopt));
    platform::setLogSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("отчёт недели не сохранился: ")) << lines[0].toStdString();
}

TEST(WeekPdf, ExportsOlderThanADayArePruned)
{
    test::ScopedHome home;
    const auto old = WeekReport::writePDF(reportWeek(), std::nullopt);
    const auto fresh = WeekReport::writePDF(reportWeek(), std::nullopt);
    ASSERT_TRUE(old && fresh);
    const QString oldFolder = QFileInfo(*old).absolutePath();
    const time_t dayAndHourAgo = time_t(QDateTime::currentDateTime().addSecs(-25 * 3600).toSecsSinceEpoch());
    const struct utimbuf times{dayAndHourAgo, dayAndHourAgo};
    ASSERT_EQ(::utime(QFile::encodeName(oldFolder).constData(), &times), 0);
    EXPECT_EQ(WeekReport::pruneWeekExports(), 1);
    EXPECT_FALSE(QFileInfo::exists(*old));
    EXPECT_TRUE(QFileInfo::exists(*fresh));
}
