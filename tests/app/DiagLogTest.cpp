#include "app/DiagLog.h"
#include "app/StartupTrace.h"

#include "platform/Clock.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using namespace dunmar;

namespace {

class DiagFileTest : public ::testing::Test
{
protected:
    QString path() const { return QDir(dir.path()).filePath("Dunmar/diag.log"); }
    const QDateTime at{QDate(2026, 12, 16), QTime(18, 5, 7), QTimeZone::utc()};
    QTemporaryDir dir;
};

} // namespace

TEST_F(DiagFileTest, FirstLineCreatesTheFolderAndAPrivateFile)
{
    appendDiagLine(path(), "запуск", at);
    EXPECT_EQ(test::readFile(path()), QByteArray("2026-12-16T18:05:07Z запуск\n"));
    EXPECT_EQ(test::fileMode(path()), 0600);
    appendDiagLine(path(), "две\nстроки", at.addSecs(1));
    EXPECT_EQ(test::readFile(path()), QByteArray("2026-12-16T18:05:07Z запуск\n2026-12-16T18:05:08Z две\nстроки\n"));
}

TEST_F(DiagFileTest, TrimsOnlyPastTheThreshold)
{
    const int lineLength = 20 + 1 + 1 + 1; // stamp, blank, one letter, line feed
    // Whole lines of 100 bytes, then a filler line, up to one line short of 512 KiB.
    QByteArray body;
    const QByteArray line = QByteArray(99, 'x') + '\n';
    while (body.size() + line.size() <= diagTrimThreshold - lineLength)
        body += line;
    body += QByteArray(int(diagTrimThreshold - lineLength - body.size() - 1), 'y') + '\n';
    test::writeFile(path(), body);
    appendDiagLine(path(), "a", at); // exactly 512 KiB: untouched
    EXPECT_EQ(QFileInfo(path()).size(), diagTrimThreshold);

    appendDiagLine(path(), "b", at); // one line more: trimmed to whole lines of the tail
    const QByteArray after = test::readFile(path());
    EXPECT_LE(after.size(), diagKeptTail);
    EXPECT_GT(after.size(), diagKeptTail - 100);
    EXPECT_TRUE(after.endsWith("y\n2026-12-16T18:05:07Z a\n2026-12-16T18:05:07Z b\n"));
    EXPECT_TRUE(after.startsWith(line)) << "begins right after a line feed";
}

TEST_F(DiagFileTest, ALineLongerThanTheTailLeavesAnEmptyFile)
{
    // The kept tail's only line feed is its last byte.
    test::writeFile(path(), QByteArray(10, 'x'));
    appendDiagLine(path(), QString(600'000, QChar('q')), at);
    EXPECT_TRUE(test::readFile(path()).isEmpty());
    appendDiagLine(path(), "дальше", at);
    EXPECT_EQ(test::readFile(path()), QByteArray("2026-12-16T18:05:07Z ") + QString("дальше").toUtf8() + "\n");
}

TEST_F(DiagFileTest, ATrimThatDoesNotFitLeavesTheWholeLog)
{
    // Whole lines of 100 bytes, past the threshold.
    const QByteArray line = QByteArray(99, 'x') + '\n';
    QByteArray body;
    while (body.size() <= diagTrimThreshold)
        body += line;
    test::writeFile(path(), body);
    {
        // Room for less than the kept tail; the line itself cannot be added either.
        test::FileSizeLimit full(64 * 1024);
        appendDiagLine(path(), "a", at);
    }
    EXPECT_EQ(test::readFile(path()), body);
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList({"diag.log"}));

    // With room again the next line trims as usual.
    appendDiagLine(path(), "b", at);
    const QByteArray after = test::readFile(path());
    EXPECT_LE(after.size(), diagKeptTail);
    EXPECT_GT(after.size(), diagKeptTail - 100);
    EXPECT_TRUE(after.startsWith(line));
    EXPECT_TRUE(after.endsWith("x\n2026-12-16T18:05:07Z b\n"));
}

TEST(DiagLog, LinesFromManyThreadsStayWhole)
{
    test::ScopedHome home;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                diagLog(QStringLiteral("поток %1 строка %2").arg(t).arg(i));
        });
    for (auto &th : threads)
        th.join();
    diagLogFlush();
    const QList<QByteArray> lines = test::readFile(diagLogURL()).split('\n');
    int ours = 0;
    for (const QByteArray &line : lines) {
        if (!line.contains("поток"))
            continue;
        ++ours;
        EXPECT_TRUE(QString::fromUtf8(line).contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ поток \\d строка \\d+$")))
            << line.constData();
    }
    EXPECT_EQ(ours, 200);
}

TEST(QmlMessages, WarningsOfQmlReachTheDiagnosticsLogAndOthersDoNot)
{
    forwardQmlMessagesToDiagLog();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property int width: noSuchThing.size }\n", QUrl("file:///views/Broken.qml"));
    std::unique_ptr<QObject> object(component.create());
    qWarning("plain warning that is no QML's");
    diagLogFlush();
    const QByteArray log = test::readFile(diagLogURL());
    EXPECT_TRUE(log.contains(" qml: file:///views/Broken.qml:2")) << log.toStdString();
    EXPECT_TRUE(log.contains("noSuchThing")) << log.toStdString();
    EXPECT_FALSE(log.contains("plain warning that is no QML's"));
}
