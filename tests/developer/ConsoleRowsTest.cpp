#include "developer/ConsoleRows.h"

#include "support/RandomInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace dunmar::developer {
namespace {

using computer::Computer;
using computer::ComputerJob;

const QTimeZone utc = QTimeZone::utc();
const QDateTime now(QDate(2026, 12, 16), QTime(15, 30), utc);

ComputerJob job(const QString &id, const QString &status, const QString &computer = {}, const QString &result = {})
{
    ComputerJob j;
    j.id = id;
    j.at = QDateTime(QDate(2026, 12, 16), QTime(9, 5), utc);
    j.text = QStringLiteral("Задача ") + id;
    j.status = status;
    j.result = result;
    j.computer = computer;
    return j;
}

TEST(ConsoleRowsTest, EachStatusHasItsWordSymbolAndStop)
{
    const struct {
        const char *status;
        const char *line;
        const char *kind;
        bool stoppable;
    } cases[] = {
        {"queued", "ждёт компьютер · 9:05", "waiting", true},
        {"running", "выполняется · 9:05", "running", true},
        {"cancel", "останавливается · 9:05", "waiting", false},
        {"cancelled", "остановлено · 9:05", "waiting", false},
        {"done", "готово · 9:05", "done", false},
        {"failed", "ошибка · 9:05", "failed", false},
        {"lost", "ошибка · 9:05", "waiting", false},
        {"waiting", "ждёт: в этой папке идёт другая задача · 9:05", "waiting", true},
        {"held", "ждёт: уже идут другие задачи · 9:05", "waiting", true},
    };
    for (const auto &c : cases) {
        const auto rows = jobRows({job(QStringLiteral("a"), QString::fromUtf8(c.status))}, {}, now, utc);
        ASSERT_EQ(rows.rows.size(), 1) << c.status;
        const QVariantMap row = rows.rows.constFirst();
        EXPECT_EQ(row.value("line").toString(), QString::fromUtf8(c.line)) << c.status;
        EXPECT_EQ(row.value("kind").toString(), QString::fromUtf8(c.kind)) << c.status;
        EXPECT_EQ(row.value("stoppable").toBool(), c.stoppable) << c.status;
    }
}

TEST(ConsoleRowsTest, AnOlderJobShowsItsDayAndOnlyAnOpenedSealedAnswerIsCopied)
{
    ComputerJob old = job(QStringLiteral("o"), QStringLiteral("done"), {}, QStringLiteral("ответ"));
    old.at = QDateTime(QDate(2026, 12, 14), QTime(18, 0), utc);
    ComputerJob plain = job(QStringLiteral("p"), QStringLiteral("done"), {}, ComputerJob::unsealedText());
    plain.unsealed = true;
    const ComputerJob empty = job(QStringLiteral("e"), QStringLiteral("done"));
    const auto rows = jobRows({old, plain, empty}, {}, now, utc);
    ASSERT_EQ(rows.keys, (QStringList{"o", "p", "e"}));
    EXPECT_TRUE(rows.rows[0].value("line").toString().endsWith(QStringLiteral(", 18:00")));
    EXPECT_TRUE(rows.rows[0].value("line").toString().startsWith(QStringLiteral("готово · 14 ")));
    EXPECT_TRUE(rows.rows[0].value("copyable").toBool());
    EXPECT_FALSE(rows.rows[1].value("copyable").toBool());
    EXPECT_EQ(rows.rows[1].value("result").toString(), QStringLiteral("Ответ пришёл без шифрования — не от вашего компьютера"));
    EXPECT_FALSE(rows.rows[2].value("copyable").toBool());
}

TEST(ConsoleRowsTest, OnlyTheChosenComputersJobsShowAndARepeatedIdKeepsItsFirst)
{
    const QList<ComputerJob> jobs{job("1", "done", "pc-1"), job("2", "done", "pc-2"), job("3", "done"),
                                  job("1", "failed", "pc-1")};
    EXPECT_EQ(jobRows(jobs, QStringLiteral("pc-1"), now, utc).keys, (QStringList{"1", "3"}));
    EXPECT_EQ(jobRows(jobs, QStringLiteral("pc-2"), now, utc).keys, (QStringList{"2", "3"}));
    const auto all = jobRows(jobs, {}, now, utc);
    EXPECT_EQ(all.keys, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(all.rows[0].value("status").toString(), QStringLiteral("done"));
}

TEST(ConsoleRowsTest, TheSameCardsInTheSameOrderChangeOnlyWhereTheirDataDid)
{
    const auto shown = jobRows({job("1", "running"), job("2", "queued"), job("3", "done")}, {}, now, utc);
    const struct {
        QList<ComputerJob> next;
        bool sameKeys;
        QList<qsizetype> changed;
    } cases[] = {
        {{job("1", "running"), job("2", "queued"), job("3", "done")}, true, {}},
        {{job("1", "done"), job("2", "queued"), job("3", "failed")}, true, {0, 2}},
        {{job("2", "queued"), job("1", "running"), job("3", "done")}, false, {}},
        {{job("0", "queued"), job("1", "running"), job("2", "queued"), job("3", "done")}, false, {}},
        {{job("1", "running"), job("2", "queued")}, false, {}},
    };
    for (const auto &c : cases) {
        const auto changes = rowChanges(jobRows(c.next, {}, now, utc), shown.rows);
        EXPECT_EQ(changes.sameKeys, c.sameKeys);
        EXPECT_EQ(changes.changed, c.changed);
        EXPECT_EQ(changes.rows.rows.size(), c.next.size());
    }
}

TEST(ConsoleRowsTest, StoredFormsReadBackAndTheFolderMustStillBeOffered)
{
    const QMap<QString, QString> map{{"pc-1", "~/Projects/site"}, {"pc-2", "/srv/app"}};
    EXPECT_EQ(readFolderMap(writeFolderMap(map)), map);
    EXPECT_EQ(writeFolderMap(map), QStringLiteral(R"({"pc-1":"~/Projects/site","pc-2":"/srv/app"})"));
    const QStringList quick{"Запусти линтер", "Обнови README"};
    EXPECT_EQ(readQuick(writeQuick(quick)), quick);
    EXPECT_EQ(readQuick(QStringLiteral(R"(["  a  ", "", "a", 5, "b"])")), (QStringList{"a", "b"}));

    Computer pc;
    pc.id = QStringLiteral("pc-1");
    pc.folders = {"~/Projects/site", "~/Projects/api"};
    Computer single;
    single.folders = {"/srv/app"};
    const struct {
        const Computer &computer;
        QMap<QString, QString> map;
        QString legacy;
        QString folder;
    } cases[] = {
        {pc, map, {}, "~/Projects/site"},
        {pc, {{"pc-1", "/etc"}}, {}, {}},       // no longer offered
        {pc, {}, "~/Projects/site", {}},        // the untied folder is the one-computer form's
        {single, map, "/srv/app", "/srv/app"},
        {single, map, "/tmp", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chosenFolder(c.computer, c.map, c.legacy), c.folder) << c.legacy.toStdString();
}

TEST(ConsoleRowsTest, TheRekeyLabelNamesTheComputer)
{
    Computer named;
    named.name = QStringLiteral("Ноутбук");
    Computer unnamed;
    unnamed.host = QStringLiteral("studio.local|x|y|e2e");
    EXPECT_EQ(rekeyLabel(named), QStringLiteral("Новый ключ для «Ноутбук» (прежний перестанет работать)"));
    EXPECT_EQ(rekeyLabel(unnamed), QStringLiteral("Новый ключ для «studio» (прежний перестанет работать)"));
}

// Stored values may be anything an older program or a hand edit left.
TEST(ConsoleRowsTest, DamagedStoredFormsReadAsTextsOnly)
{
    test::Mutator mutator(7755);
    const QJsonObject validMap{{"pc-1", "~/a"}, {"pc-2", "/srv"}};
    const QJsonArray validQuick{"Запусти тесты", "Обнови зависимости"};
    test::ReachCount maps, quicks;
    for (int round = 0; round < 400; ++round) {
        const QJsonValue m = mutator.mutate(validMap, 3);
        const QString mapText = round % 5 == 4 ? QString::fromUtf8(mutator.mutateBytes(QJsonDocument(validMap).toJson()))
                                               : QString::fromUtf8(QJsonDocument(m.toObject()).toJson());
        const auto map = readFolderMap(mapText);
        maps.count(!map.isEmpty());
        for (auto it = map.begin(); it != map.end(); ++it) {
            EXPECT_FALSE(it.key().isEmpty());
            EXPECT_FALSE(it.value().isEmpty());
        }
        const QJsonValue q = mutator.mutate(validQuick, 3);
        const QStringList quick = readQuick(QString::fromUtf8(QJsonDocument(q.toArray()).toJson()));
        quicks.count(!quick.isEmpty());
        for (const QString &t : quick) {
            EXPECT_FALSE(t.isEmpty());
            EXPECT_EQ(t, t.trimmed());
            EXPECT_EQ(quick.count(t), 1);
        }
        EXPECT_EQ(readQuick(writeQuick(quick)), quick);
    }
    EXPECT_EQ(maps.tried, 400);
    EXPECT_TRUE(maps.atLeast(50)) << maps.reached;
    EXPECT_TRUE(quicks.atLeast(50)) << quicks.reached;
}

} // namespace
} // namespace dunmar::developer
