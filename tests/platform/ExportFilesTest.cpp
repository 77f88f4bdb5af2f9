#include "platform/ExportFiles.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace dunmar;

TEST(ExportFiles, NamesFromOutsideTextArePlain)
{
    const QString pattern = "Файл — %1.pdf";
    EXPECT_EQ(Exports::fileNameFor(pattern, "3/4", 60), "Файл — 3-4.pdf");
    EXPECT_EQ(Exports::fileNameFor(pattern, QString("a\tb\n") + QChar(0) + "c", 60), "Файл — a-b--c.pdf");
    EXPECT_EQ(Exports::fileNameFor(pattern, "абвгд", 3), "Файл — абв.pdf");
    // 200 two-byte letters would pass 255 bytes: cut until the name fits.
    const QString name = Exports::fileNameFor(pattern, QString(200, u'ж'), 200);
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_GT(name.toUtf8().size(), 250);
}

TEST(ExportFiles, EachExportGetsAFreshPrivateFolder)
{
    test::ScopedHome home;
    const auto write = [](QFile &f) { return f.write("x") == 1; };
    const auto a = Exports::writeFresh("kind", "один.txt", write);
    const auto b = Exports::writeFresh("kind", "один.txt", write);
    ASSERT_TRUE(a && b);
    EXPECT_NE(QFileInfo(*a).absolutePath(), QFileInfo(*b).absolutePath());
    EXPECT_EQ(test::readFile(*a), "x");
    EXPECT_EQ(test::fileMode(*a), 0600);
    EXPECT_EQ(test::fileMode(QFileInfo(*a).absolutePath()), 0700);
    EXPECT_EQ(QFileInfo(QFileInfo(*a).absolutePath()).absolutePath(), Exports::folderOf("kind"));
}

TEST(ExportFiles, AFailedExportLeavesNothing)
{
    test::ScopedHome home;
    QString why;
    EXPECT_FALSE(Exports::writeFresh("kind", "файл.txt", [](QFile &) { return false; }, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(Exports::writeFresh("kind", "../выше.txt", [](QFile &) { return true; }, &why));
    EXPECT_FALSE(Exports::writeFresh("kind", "..", [](QFile &) { return true; }));
    EXPECT_TRUE(QDir(Exports::folderOf("kind")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(Paths::scratchDir()).filePath("выше.txt")));
}
