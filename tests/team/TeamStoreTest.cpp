#include "TeamTestSupport.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "support/TestSupport.h"
#include "team/TeamStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QStringList titles(const QList<Delegation> &list)
{
    QStringList out;
    for (const Delegation &d : list)
        out << d.title;
    return out;
}

QByteArray fileOf(const QList<Delegation> &list)
{
    QJsonArray a;
    for (const Delegation &d : list)
        a.append(d.toJson());
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

struct StoreFixture : ::testing::Test {
    ScopedVirtualClock clock;
    test::ScopedHome home;
    QString path = QDir(home.path()).filePath("team.json");
    StoreFixture()
    {
        clock.clock.setTimeZone(QTimeZone("Europe/Moscow"));
        clock.clock.setNow(test::moscow(17, 9));
    }
};

} // namespace

// One record of the wrong form costs no other record: the rest load, the
// original is kept aside, and the next save cannot lose what was there.
TEST_F(StoreFixture, DamagedRecordCostsNoOther)
{
    QStringList lines;
    platform::setLogSink([&](const QString &l) { lines << l; });
    const Delegation a = test::delegation("A", "Dazi"), c = test::delegation("C", "Lena");
    QJsonArray file{a.toJson(), QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"title", "B"}, {"person", "x"}, {"createdAt", 5.0}},
                    c.toJson(), QJsonObject{{"id", "y"}, {"title", 3}}};
    test::writeFile(path, QJsonDocument(file).toJson());
    {
        TeamStore store(path);
        EXPECT_EQ(titles(store.items()), (QStringList{"A", "C"}));
        EXPECT_EQ(store.rejectedRecords(), 2);
        store.insertFront(test::delegation("D", "Dazi"));
        EXPECT_TRUE(store.flush());
    }
    platform::setLogSink({});
    const QStringList aside = QDir(home.path()).entryList({"team.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(test::readFile(QDir(home.path()).filePath(aside[0]))).array(), file);
    EXPECT_EQ(TeamStore(path).count(), 3);
    EXPECT_GE(lines.size(), 2); // one line per rejected record
}

TEST_F(StoreFixture, FailedWriteIsLoggedNotSilent)
{
    QStringList lines;
    platform::setLogSink([&](const QString &l) { lines << l; });
    test::writeFile(QDir(home.path()).filePath("blocker"), "a file, not a folder");
    TeamStore store(QDir(home.path()).filePath("blocker/team.json"));
    store.insertFront(test::delegation("A", "Dazi"));
    EXPECT_FALSE(store.flush());
    platform::setLogSink({});
    EXPECT_FALSE(store.saved());
    EXPECT_TRUE(lines.join('\n').contains("team.json не сохранён")) << lines.join('\n').toStdString();
    EXPECT_EQ(store.count(), 1);
}

TEST_F(StoreFixture, SavesCompactAndRemovesByIdAlways)
{
    TeamStore store(path);
    const Delegation a = test::delegation("A", "Dazi");
    store.insertFront(a);
    store.insertFront(test::delegation("B", "Dazi"));
    store.flush();
    const QByteArray before = test::readFile(path);
    EXPECT_FALSE(before.contains('\n'));
    EXPECT_EQ(titles(store.items()), (QStringList{"B", "A"}));
    QFile::remove(path);
    store.remove(QUuid::createUuid());
    store.flush();
    EXPECT_EQ(test::readFile(path), before); // unchanged list, still written
    store.remove(a.id);
    EXPECT_EQ(titles(store.items()), QStringList{"B"});
}

TEST_F(StoreFixture, OpenDoneAndFrequentNames)
{
    QList<Delegation> list;
    const auto add = [&](const char *title, const char *person, bool done, std::optional<QDateTime> doneAt = {}) {
        Delegation d = test::delegation(title, person);
        d.done = done;
        d.doneAt = doneAt;
        list << d;
    };
    add("1", "Лена", true);
    add("2", "Dazi", true, test::moscow(12));
    add("3", "Лена", false);
    add("4", "Dazi", true, test::moscow(15));
    add("5", "dazi", false);
    add("6", "Boris", true);
    test::writeFile(path, fileOf(list));
    TeamStore store(path);
    EXPECT_EQ(titles(store.openItems()), (QStringList{"3", "5"}));
    EXPECT_EQ(titles(store.doneItems()), (QStringList{"4", "2", "1", "6"}));
    // Two each for "Dazi" and "Лена" (Latin before Cyrillic), then one each by code point.
    EXPECT_EQ(store.frequentNames(), (QStringList{"Dazi", "Лена", "Boris", "dazi"}));
}

TEST_F(StoreFixture, PhoneAndPlanTaskLookups)
{
    QList<Delegation> list;
    Delegation a = test::delegation("1", "Анна Петрова");
    Delegation b = test::delegation("2", "анна петрова");
    b.phone = "79160000001";
    Delegation c = test::delegation("3", "Анна Петрова");
    c.phone = "79160000002";
    c.planTaskID = QUuid::createUuid();
    c.done = true;
    list << a << b << c;
    test::writeFile(path, fileOf(list));
    TeamStore store(path);
    EXPECT_EQ(store.phoneFor("АННА ПЕТРОВА"), "79160000001");
    EXPECT_EQ(store.phoneFor("Анна Петрова "), std::nullopt);
    EXPECT_TRUE(store.isPlanTaskDelegated(*c.planTaskID));
    EXPECT_EQ(store.delegationForPlanTask(*c.planTaskID)->title, "3");
    EXPECT_FALSE(store.isPlanTaskDelegated(QUuid::createUuid()));
    EXPECT_EQ(store.delegatedPlanTasks(), QSet<QUuid>{*c.planTaskID});
}

// Pinned first; then persons with an overdue one, then by earliest due, then
// those without due dates by name; inside a section by due, then made first.
TEST_F(StoreFixture, Sections)
{
    QList<Delegation> list;
    const auto add = [&](const char *title, const char *person, std::optional<QDateTime> due, int createdDay,
                         bool pinned = false) {
        Delegation d = test::delegation(title, person);
        d.due = due;
        d.createdAt = test::moscow(createdDay);
        if (pinned)
            d.pinned = true;
        list << d;
    };
    add("p-overdue", "Вера", test::moscow(1), 1, true);
    add("vera-1", "Вера", std::nullopt, 3);
    add("zoe-late", "Zoe", test::moscow(30), 2);
    add("zoe-overdue", "Zoe", test::moscow(16), 2);
    add("adam-20", "Adam", test::moscow(20), 2);
    add("boris-none-b", "Boris", std::nullopt, 5);
    add("boris-none-a", "Boris", std::nullopt, 4);
    add("boris-19", "Boris", test::moscow(19), 6);
    add("anna-none", "Anna", std::nullopt, 1);
    Delegation finished = test::delegation("finished", "Adam");
    finished.done = true;
    list << finished;
    test::writeFile(path, fileOf(list));
    TeamStore store(path);
    const QList<TeamSection> s = store.sections();
    QStringList headings;
    for (const TeamSection &x : s)
        headings << x.heading;
    EXPECT_EQ(headings, (QStringList{"Закреплено", "Zoe", "Boris", "Adam", "Anna", "Вера"}));
    EXPECT_EQ(titles(s[0].items), QStringList{"p-overdue"});
    EXPECT_EQ(titles(s[1].items), (QStringList{"zoe-overdue", "zoe-late"}));
    EXPECT_EQ(titles(s[2].items), (QStringList{"boris-19", "boris-none-a", "boris-none-b"}));
    EXPECT_EQ(titles(s[5].items), QStringList{"vera-1"});
    EXPECT_TRUE(TeamStore(QDir(home.path()).filePath("none.json")).sections().isEmpty());
}

// The profile wipe: the list empties and the file goes; a later change writes it anew.
TEST_F(StoreFixture, ClearLeavesNoFile)
{
    {
        TeamStore store(path);
        store.insertFront(test::delegation("Отчёт", "Dazi"));
        ASSERT_TRUE(store.flush());
        ASSERT_TRUE(QFile::exists(path));
        store.clear();
        EXPECT_EQ(store.count(), 0);
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path)); // no late write brings it back
    TeamStore again(path);
    EXPECT_EQ(again.count(), 0);
    again.insertFront(test::delegation("Звонок", "Dazi"));
    ASSERT_TRUE(again.flush());
    EXPECT_TRUE(QFile::exists(path));
}
