#include "MeetingTestSupport.h"

#include "meetings/MinutesPdf.h"
#include "platform/Paths.h"
#include "support/PdfReadBack.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace dunmar;

TEST(MinutesPdf, HoldsThePlanAndReadsBack)
{
    test::ScopedHome home;
    Meeting m = test::sampleMeeting();
    m.title = "Планёрка 3/4";
    m.speakers << Speaker{2, "Голос 3", 2};
    m.stages[0].tasks[1].owner.reset();
    const auto path = minutesPDF(m);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->startsWith(Paths::scratchDir() + "/")) << path->toStdString();
    EXPECT_NE(QFileInfo(*path).absolutePath(), QDir::tempPath()) << "never the shared temporary folder";
    EXPECT_EQ(QFileInfo(*path).fileName(), "Протокол — Планёрка 3-4.pdf");
    EXPECT_EQ(test::fileMode(*path), 0600);
    EXPECT_EQ(test::fileMode(Paths::scratchDir()), 0700);

    const QString text = test::pdfText(*path);
    for (const char *expected : {"ПРОТОКОЛ СОВЕЩАНИЯ", "Планёрка 3/4", "3 марта 2026", "1 ч 30 мин", "Я, Анна", "КРАТКО",
                                 "Договорились об отчёте.", "РЕШЕНИЯ", "Отчёт к пятнице", "ПЛАН", "Этап 1. Срочное",
                                 "Сдать отчёт", "‼ Подготовить отчёт", "Проверить цифры", "по второму кварталу",
                                 "без срока", "ОТКРЫТЫЕ ВОПРОСЫ", "Кто проверит?", "Составлено в Дунмаре · стр. 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Голос 3")) << "unnamed voices are not participants";
    const QString info = test::pdfInfo(*path);
    EXPECT_TRUE(info.contains("595 x 842 pts")) << info.toStdString();
    EXPECT_TRUE(info.contains("Протокол: Планёрка 3/4")) << info.toStdString();
}

// Times and dashes beside capitals take the face's contextual forms when the
// text is shaped; laid out plain they keep their own characters in the file.
TEST(MinutesPdf, TimesAndDashesReadBackAsWritten)
{
    test::ScopedHome home;
    Meeting m = test::sampleMeeting();
    m.title = "ПЛАН — ИТОГ в 10:30";
    m.summary = "Созвон с 09:15 до 10:45 — ОТЧЁТ И СМЕТА.";
    m.decisions = {"СРОК — 18:00 ПЯТНИЦЫ"};
    m.stages[0].goal = "ЦЕЛЬ — К 12:00";
    m.stages[0].tasks[1].title = "ПРОВЕРИТЬ — В 14:30";
    m.speakers[1].name = "АННА — ИТ";
    m.questions = {"КТО — В 16:20?"};
    const auto path = minutesPDF(m);
    ASSERT_TRUE(path);
    const QString text = test::pdfText(*path);
    for (const char *expected : {"ПЛАН — ИТОГ в 10:30", "Созвон с 09:15 до 10:45 — ОТЧЁТ И СМЕТА.", "СРОК — 18:00 ПЯТНИЦЫ",
                                 "ЦЕЛЬ — К 12:00", "ПРОВЕРИТЬ — В 14:30", "Я, АННА — ИТ", "КТО — В 16:20?"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Once among the participants, once as the owner of the first task.
    EXPECT_EQ(text.count("АННА — ИТ"), 2) << text.toStdString();
}

TEST(MinutesPdf, LongPlansRunOverPagesEachWithItsFooter)
{
    test::ScopedHome home;
    Meeting m = test::sampleMeeting();
    m.source = "call";
    m.title = QString(100, u'ж');
    PlanStage big;
    big.title = "Большой";
    for (int i = 0; i < 45; ++i) {
        PlanTask t;
        t.title = QString("Задача номер %1").arg(i + 1);
        t.detail = "Подробности задачи, достаточно длинные, чтобы занять строку.";
        big.tasks << t;
    }
    m.stages << big;
    const auto path = minutesPDF(m);
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), "Протокол — " + QString(60, u'ж') + ".pdf");
    const QString text = test::pdfText(*path);
    EXPECT_TRUE(text.contains("ПРОТОКОЛ РАЗГОВОРА"));
    const QString info = test::pdfInfo(*path);
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    ASSERT_GE(pages, 3);
    for (int p = 1; p <= pages; ++p)
        EXPECT_EQ(text.count(QString("стр. %1\n").arg(p)) + text.count(QString("стр. %1 ").arg(p)), 1) << p;
    EXPECT_TRUE(text.contains("Задача номер 45"));
}

TEST(MinutesPdf, TitleOnlyIsOnePage)
{
    test::ScopedHome home;
    Meeting m;
    m.title = "Пусто";
    m.createdAt = QDateTime::currentDateTimeUtc();
    const auto path = minutesPDF(m);
    ASSERT_TRUE(path);
    EXPECT_TRUE(test::pdfInfo(*path).contains(QRegularExpression("Pages:\\s+1\n")));
}

#include <QFile>
#include <utime.h>

// The name may take the file system's 255 bytes exactly: "Протокол — " is
// 21 bytes and ".pdf" 4, so "ab" and 57 four-byte characters make 255.
TEST(MinutesFiles, TheNameMayTakeExactly255Bytes)
{
    const QString smile = QString::fromUtf8("😀");
    const QString name = minutesFileName("ab" + smile.repeated(60));
    EXPECT_EQ(name, "Протокол — ab" + smile.repeated(57) + ".pdf");
    EXPECT_EQ(name.toUtf8().size(), 255);
    EXPECT_EQ(minutesFileName(QString(60, u'ж')), "Протокол — " + QString(60, u'ж') + ".pdf");
    EXPECT_EQ(minutesFileName(QString(59, u'ж')), "Протокол — " + QString(59, u'ж') + ".pdf");
}

// An export folder goes once it is older than a day: exactly a day old it stays.
TEST(MinutesFiles, AnExportExactlyADayOldStays)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    const QString folder = minutesFolder() + "/x";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime made(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    const struct utimbuf times{time_t(made.toSecsSinceEpoch()), time_t(made.toSecsSinceEpoch())};
    ASSERT_EQ(::utime(QFile::encodeName(folder).constData(), &times), 0);
    clock->setNow(made.addDays(1));
    EXPECT_EQ(pruneMinutesExports(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder));
    clock->setNow(made.addDays(1).addMSecs(1));
    EXPECT_EQ(pruneMinutesExports(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}
