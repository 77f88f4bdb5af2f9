#include "computer/ComputerLink.h"
#include "computer/ComputerRecords.h"

#include "cloud/DataVault.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace dunmar::computer {
namespace {

const QByteArray recordKey(32, '\x07');
const Opener opener{recordKey};
const QDateTime now(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);
const QString locked = QStringLiteral("🔒 Зашифровано ключом другого устройства");

QString sealed(const QString &text) { return DataVault::sealTextWith(recordKey, text); }

TEST(RecordsTest, ADisplayNameIsTheNameElseTheHostNameWithoutLocal)
{
    const struct {
        const char *name, *host, *shown;
    } cases[] = {
        {"Работа", "mini.local|a|b|e2e", "Работа"},
        {"", "mac-mini.local|arm64|20|e2e", "mac-mini"},
        {"", "box.local.local", "box"},
        {"", "", "Компьютер"},
        {"", ".local|x", "Компьютер"},
        {"", "|||e2e", "Компьютер"},
        {"", "server", "server"},
        {"Раб\u202Eота", "mini.local|a|b|e2e", "Работа"},
        {"\u202E", "box\u2066.local", "box"},
        {"", "\u202Eخادم.local|x", "\u2068خادم\u2069"},
    };
    for (const auto &c : cases) {
        Computer computer;
        computer.name = QString::fromUtf8(c.name);
        computer.host = QString::fromUtf8(c.host);
        EXPECT_EQ(computer.displayName(), QString::fromUtf8(c.shown)) << c.host;
    }
}

TEST(RecordsTest, OnlyAFourthHostPartOfExactlyE2eSeals)
{
    const struct {
        const char *host;
        bool seals;
        int parts;
    } cases[] = {
        {"|||e2e", true, 4},     {"a|b|e2e", false, 3},     {"a|b|c|e2e|x", true, 5}, {"a|b|c|E2E", false, 4},
        {"a|b|c|e2e ", false, 4}, {"", false, 1},           {"e2e", false, 1},        {"a||b|e2e", true, 4},
    };
    for (const auto &c : cases) {
        Computer computer;
        computer.host = QString::fromUtf8(c.host);
        EXPECT_EQ(computer.seals(), c.seals) << c.host;
        EXPECT_EQ(computer.hostParts().size(), c.parts) << c.host;
    }
}

TEST(RecordsTest, StatusWords)
{
    const struct {
        const char *status, *text;
    } cases[] = {{"queued", "ждёт компьютер"}, {"running", "выполняется"}, {"cancel", "останавливается"},
                 {"cancelled", "остановлено"},  {"done", "готово"},         {"failed", "ошибка"},
                 {"", "ошибка"},                {"Done", "ошибка"},
                 {"waiting", "ждёт: в этой папке идёт другая задача"}, {"held", "ждёт: уже идут другие задачи"}};
    for (const auto &c : cases) {
        ComputerJob job;
        job.status = QString::fromUtf8(c.status);
        EXPECT_EQ(job.statusText(), QString::fromUtf8(c.text)) << c.status;
    }
}

TEST(RecordsTest, AComputerSilentForOverThirtySecondsIsOffline)
{
    const QDateTime now(QDate(2027, 1, 2), QTime(12, 0), Qt::UTC);
    const struct {
        bool online;
        std::optional<qint64> secondsAgo;
        bool shown;
    } cases[] = {{true, std::nullopt, true}, {true, 0, true},   {true, 30, true},          {true, 31, false},
                 {true, 200, false},         {false, 0, false}, {false, std::nullopt, false}, {true, -5, true}};
    for (const auto &c : cases) {
        std::optional<QDateTime> seen;
        if (c.secondsAgo)
            seen = now.addSecs(-*c.secondsAgo);
        EXPECT_EQ(Computer::onlineAt(c.online, seen, now), c.shown) << c.online << " " << c.secondsAgo.value_or(-1);
    }
}

TEST(RecordsTest, AJobIsReadLeniently)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);
    const struct {
        QJsonObject in;
        bool read;
        QString text, dir, status;
        QDateTime at;
    } cases[] = {
        {{{"text", "x"}}, false, {}, {}, {}, {}},
        {{{"id", 5}}, false, {}, {}, {}, {}},
        {{{"id", "j"}, {"at", "2026-03-01T09:30:00.250Z"}, {"text", "Сделай"}, {"status", "done"}}, true,
         "Сделай", "", "done", at},
        {{{"id", "j"}, {"at", "2026-03-01T09:30:00Z"}}, true, "", "", "queued", now},
        {{{"id", "j"}, {"at", 5}, {"status", 3}}, true, "", "", "queued", now},
        {{{"id", "j"}, {"text", R"({"text":"Покажи","dir":"/srv"})"}}, true, "Покажи", "/srv", "queued", now},
        {{{"id", "j"}, {"text", R"({"text":"Покажи"})"}}, true, "Покажи", "", "queued", now},
        {{{"id", "j"}, {"text", R"({нет)"}}, true, R"({нет)", "", "queued", now},
        {{{"id", "j"}, {"text", R"({"text":5,"dir":"/a"})"}}, true, R"({"text":5,"dir":"/a"})", "/a", "queued", now},
        {{{"id", "j"}, {"text", sealed(R"({"text":"Тест","dir":"/b","n":"X","at":1})")}}, true, "Тест", "/b", "queued", now},
        {{{"id", "j"}, {"text", "e2e:AAAA"}}, true, locked, "", "queued", now},
    };
    for (const auto &c : cases) {
        const auto job = ComputerJob::parse(c.in, opener, now);
        ASSERT_EQ(job.has_value(), c.read) << QJsonDocument(c.in).toJson().toStdString();
        if (!job)
            continue;
        EXPECT_EQ(job->text, c.text);
        EXPECT_EQ(job->dir, c.dir);
        EXPECT_EQ(job->status, c.status);
        EXPECT_EQ(job->at, c.at);
    }
}

TEST(RecordsTest, APlainAnswerFromAComputerThatSealsIsNotShown)
{
    const QString warning = QStringLiteral("Ответ пришёл без шифрования — не от вашего компьютера");
    const struct {
        QString result;
        bool sealing;
        QString shown;
        bool unsealed;
    } cases[] = {
        {QStringLiteral("rm -rf ~"), true, warning, true},
        {sealed(QStringLiteral("Готово")), true, QStringLiteral("Готово"), false},
        {QStringLiteral("Готово"), false, QStringLiteral("Готово"), false},
        {sealed(QStringLiteral("Готово")), false, QStringLiteral("Готово"), false},
        {QString(), true, QString(), false},
    };
    for (const auto &c : cases) {
        const auto job = ComputerJob::parse(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("j")}, {QStringLiteral("result"), c.result}}, opener, now,
            c.sealing);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->result, c.shown) << c.result.toStdString();
        EXPECT_EQ(job->unsealed, c.unsealed);
    }
}

TEST(RecordsTest, AComputerIsReadLenientlyAndSealersOfferOnlySealedFolders)
{
    const QString seal4 = QStringLiteral("mac.local|||e2e");
    const QString list = QStringLiteral(R"(["/a","/b"])");
    const QStringList ab{QStringLiteral("/a"), QStringLiteral("/b")};
    const struct {
        QJsonObject in;
        bool read;
        QString name;
        QStringList folders;
        bool seen;
    } cases[] = {
        {{{"name", "x"}}, false, {}, {}, false},
        {{{"id", "pc"}, {"name", sealed("Дом")}, {"seen", "2026-03-01T09:30:00.5+03:00"}}, true, "Дом", {}, true},
        {{{"id", "pc"}, {"name", 4}, {"seen", "2026-03-01T09:30:00+03:00"}}, true, "", {}, false},
        {{{"id", "pc"}, {"host", "a|b|c"}, {"folders", list}}, true, "", ab, false},
        {{{"id", "pc"}, {"host", seal4}, {"folders", list}}, true, "", {}, false},
        {{{"id", "pc"}, {"host", seal4}, {"folders", sealed(list)}}, true, "", ab, false},
        {{{"id", "pc"}, {"folders", R"(["/a",1])"}}, true, "", {}, false},
        {{{"id", "pc"}, {"folders", "{}"}}, true, "", {}, false},
        {{{"id", "pc"}, {"folders", QJsonArray{"/a"}}}, true, "", {}, false},
    };
    for (const auto &c : cases) {
        const auto computer = Computer::parse(c.in, opener);
        ASSERT_EQ(computer.has_value(), c.read);
        if (!computer)
            continue;
        EXPECT_EQ(computer->name, c.name);
        EXPECT_EQ(computer->folders, c.folders) << QJsonDocument(c.in).toJson().toStdString();
        EXPECT_EQ(computer->seen.has_value(), c.seen);
        EXPECT_FALSE(computer->online);
    }
    const auto seen = Computer::parse(QJsonObject{{"id", "pc"}, {"seen", "2026-03-01T09:30:00.5+03:00"}}, opener);
    EXPECT_EQ(*seen->seen, QDateTime(QDate(2026, 3, 1), QTime(6, 30, 0, 500), Qt::UTC));
}

TEST(RecordsTest, AStatusReplyHasAListFormAndASingleForm)
{
    const auto empty = readStatus(QJsonObject{{"computers", QJsonArray{}}}, opener, now);
    EXPECT_TRUE(empty.listForm);
    EXPECT_TRUE(empty.computers.isEmpty());
    const auto unpaired = readStatus(QJsonObject{{"paired", false}, {"script", "s1"}}, opener, now);
    EXPECT_FALSE(unpaired.listForm);
    EXPECT_TRUE(unpaired.computers.isEmpty());
    EXPECT_EQ(unpaired.script, QStringLiteral("s1"));

    const auto single = readStatus(QJsonObject{{"paired", true}, {"host", "a|b|c"}, {"online", true},
                                               {"folders", R"(["/x"])"}, {"jobs", QJsonArray{QJsonObject{{"id", "j"}, {"result", "ok"}}}}},
                                   opener, now);
    ASSERT_EQ(single.computers.size(), 1);
    EXPECT_EQ(single.computers[0].id, QString());
    EXPECT_EQ(single.computers[0].host, QStringLiteral("a|b|c"));
    EXPECT_TRUE(single.computers[0].online);
    EXPECT_EQ(single.computers[0].folders, QStringList{QStringLiteral("/x")});
    ASSERT_EQ(single.jobs.size(), 1);
    EXPECT_EQ(single.jobs[0].result, QStringLiteral("ok")); // that computer does not seal

    // An array that is not all objects is not the list form; jobs without a
    // known computer, or of one that seals, must answer sealed.
    const auto mixed = readStatus(QJsonObject{{"computers", QJsonArray{QJsonObject{{"id", "a"}}, 5}}}, opener, now);
    EXPECT_FALSE(mixed.listForm);
    const auto list = readStatus(
        QJsonObject{{"computers", QJsonArray{QJsonObject{{"id", "plain"}, {"host", "p"}}, QJsonObject{{"name", "no id"}},
                                             QJsonObject{{"id", "s"}, {"host", "s|||e2e"}}}},
                    {"jobs", QJsonArray{QJsonObject{{"id", "1"}, {"computer", "plain"}, {"result", "ok"}},
                                        QJsonObject{{"id", "2"}, {"computer", "s"}, {"result", "ok"}},
                                        QJsonObject{{"id", "3"}, {"computer", "gone"}, {"result", "ok"}},
                                        QJsonObject{{"computer", "plain"}}, 7}}},
        opener, now);
    EXPECT_TRUE(list.listForm);
    ASSERT_EQ(list.computers.size(), 2);
    ASSERT_EQ(list.jobs.size(), 3);
    EXPECT_FALSE(list.jobs[0].unsealed);
    EXPECT_TRUE(list.jobs[1].unsealed);
    EXPECT_TRUE(list.jobs[2].unsealed);
}

} // namespace
} // namespace dunmar::computer
