#include "PeopleTestSupport.h"

#include "people/PeopleStore.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using test::person;

class PeopleStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
        clock->setNow(test::at(2026, 6, 10, 12));
    }
    void TearDown() override { platform::setLogSink({}); }

    QString file() const { return QDir(home.path()).filePath("people.json"); }
    std::unique_ptr<PeopleStore> open() { return std::make_unique<PeopleStore>(file()); }
    std::unique_ptr<PeopleStore> withNames(const QStringList &names)
    {
        auto s = open();
        QList<Person> list;
        for (const QString &n : names)
            list << person(n);
        s->replaceAll(list);
        return s;
    }
    QStringList savedNames() const
    {
        JsonFileWriter::flushAll();
        QStringList out;
        for (const QJsonValue &v : QJsonDocument::fromJson(test::readFile(file())).array())
            out << v.toObject().value("name").toString();
        return out;
    }
    QStringList asideFiles() const
    {
        return QDir(home.path()).entryList({"people.json.unreadable-*"}, QDir::Files);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    QStringList lines;
};

TEST_F(PeopleStoreTest, FindByNameThreePasses)
{
    struct Case {
        QStringList names;
        QString key;
        int expected; // index in names, -1 for none
    };
    const QList<Case> cases = {
        {{"Иван Петров", "Иван Сидоров"}, "иван", -1},
        {{"Иван Петров"}, " Иван ", 0},
        {{"Пётр Иванов"}, "петр-иванов", 0},
        {{"Анна", "Анна"}, "АННА", 0},
        {{"Анна"}, "", -1},
        {{"Анна"}, "   ", -1},
        {{"Мария Ли", "мария"}, "МАРИЯ", 1},        // the exact pass wins over the first-word pass
        {{"Пётр Иванов", "Петр Иванов"}, "петр иванов", 1}, // exact; "ё" not folded there
        {{"Пётр Иванов", "Петр  Иванов"}, "петр-иванов", -1}, // two by the normalised pass
        {{"Алёна"}, "Алена", 0},                    // only the normalised pass folds "ё"
    };
    for (const Case &c : cases) {
        auto s = withNames(c.names);
        const auto found = s->findByName(c.key);
        if (c.expected < 0)
            EXPECT_FALSE(found) << c.key.toStdString();
        else
            EXPECT_EQ(found ? found->id : QUuid(), s->people()[c.expected].id) << c.key.toStdString();
    }
}

TEST_F(PeopleStoreTest, FindOrAddCreatesAtTheFrontOrFillsAMissingPhone)
{
    auto s = withNames({"Иван"});
    const Person m = s->findOrAdd(" Мария\t", QStringLiteral("79160000000"));
    ASSERT_EQ(s->count(), 2);
    EXPECT_EQ(s->people()[0].id, m.id);
    EXPECT_EQ(m.name, QStringLiteral("Мария"));
    EXPECT_EQ(m.phone, QStringLiteral("79160000000"));
    EXPECT_TRUE(m.company.isEmpty() && m.role.isEmpty() && m.email.isEmpty() && m.metWhere.isEmpty());
    EXPECT_EQ(m.createdAt, clock->now());
    EXPECT_EQ(savedNames(), QStringList({"Мария", "Иван"}));

    const Person i = s->findOrAdd("иван", QStringLiteral("79161111111"));
    EXPECT_EQ(i.phone, QStringLiteral("79161111111"));
    EXPECT_EQ(s->findByName("Иван")->phone, QStringLiteral("79161111111"));

    // An empty phone is a phone: it is kept.
    Person e = s->people()[0];
    e.phone = QString();
    s->update(e);
    EXPECT_EQ(s->findOrAdd("Мария", QStringLiteral("7999")).phone, QString());
    EXPECT_EQ(s->count(), 2);
}

TEST_F(PeopleStoreTest, UpdateKeepsPlaceRemoveSavesAlways)
{
    auto s = withNames({"A", "B", "C"});
    QSignalSpy changed(s.get(), &PeopleStore::peopleChanged);
    Person b = s->people()[1];
    b.name = "B2";
    s->update(b);
    EXPECT_EQ(savedNames(), QStringList({"A", "B2", "C"}));
    EXPECT_EQ(changed.count(), 1);

    Person stranger = person("X");
    s->update(stranger);
    EXPECT_EQ(s->count(), 3);
    EXPECT_EQ(changed.count(), 1);

    QFile::remove(file());
    s->remove(stranger.id);
    EXPECT_TRUE(s->flush());
    EXPECT_TRUE(QFile::exists(file())); // written even when nothing was removed
    s->remove(b.id);
    EXPECT_EQ(savedNames(), QStringList({"A", "C"}));
}

TEST_F(PeopleStoreTest, LinkAccountMovesItAndKeepsOrClearsTheNick)
{
    auto s = withNames({"One", "Two"});
    const QUuid one = s->people()[0].id, two = s->people()[1].id;
    s->linkAccount(one, QStringLiteral("A"), QStringLiteral("nick1"));
    s->linkAccount(two, QStringLiteral("A"));
    EXPECT_FALSE(s->findByID(one)->account);
    EXPECT_FALSE(s->findByID(one)->nick);
    EXPECT_EQ(s->findByID(two)->account, QStringLiteral("A"));
    EXPECT_EQ(s->findByAccount("A")->id, two);
    EXPECT_FALSE(s->findByAccount("a"));

    Person t = *s->findByID(two);
    t.nick = QStringLiteral("old");
    s->update(t);
    s->linkAccount(two, QStringLiteral("B"));
    EXPECT_EQ(s->findByID(two)->nick, QStringLiteral("old"));
    s->linkAccount(two, std::nullopt, QStringLiteral("ignored"));
    EXPECT_FALSE(s->findByID(two)->account);
    EXPECT_FALSE(s->findByID(two)->nick);

    s->linkAccount(QUuid::createUuid(), QStringLiteral("C"));
    EXPECT_FALSE(s->findByAccount("C"));
}

TEST_F(PeopleStoreTest, DueFollowUpsEarliestFirst)
{
    auto s = withNames({"Tomorrow", "Today", "Yesterday", "None"});
    QList<Person> list = s->people();
    list[0].followUp = test::at(2026, 6, 11, 9);
    list[1].followUp = test::at(2026, 6, 10, 9);
    list[2].followUp = test::at(2026, 6, 9, 18);
    s->replaceAll(list);
    QStringList names;
    for (const Person &p : s->dueFollowUps())
        names << p.name;
    EXPECT_EQ(names, QStringList({"Yesterday", "Today"}));
}

TEST_F(PeopleStoreTest, ReadsBackWhatItSaved)
{
    {
        auto s = withNames({"Анна", "Иван"});
        Person a = s->people()[0];
        a.pinned = false;
        s->update(a);
    }
    auto s = open();
    EXPECT_EQ(s->loadState(), PeopleStore::LoadState::Complete);
    ASSERT_EQ(s->count(), 2);
    EXPECT_EQ(s->people()[0].pinned, std::optional<bool>(false));
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(PeopleStoreTest, OneDamagedRecordKeepsTheOthersAndSetsTheFileAside)
{
    QJsonArray a;
    a.append(person("Анна").toJson());
    QJsonObject broken = person("Сломан").toJson();
    broken.remove("createdAt");
    a.append(broken);
    a.append(person("Иван").toJson());
    const QByteArray original = QJsonDocument(a).toJson(QJsonDocument::Compact);
    test::writeFile(file(), original);

    auto s = open();
    EXPECT_EQ(s->loadState(), PeopleStore::LoadState::Partial);
    EXPECT_EQ(s->rejectedRecords(), 1);
    ASSERT_EQ(s->count(), 2);
    EXPECT_EQ(s->people()[1].name, QStringLiteral("Иван"));
    // The damaged file is kept whole beside; the good records are written anew.
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QDir(home.path()).filePath(aside[0])), original);
    EXPECT_EQ(savedNames(), QStringList({"Анна", "Иван"}));
    EXPECT_TRUE(lines.join('\n').contains("1 из 3"));

    // The next start finds a whole file.
    EXPECT_EQ(open()->loadState(), PeopleStore::LoadState::Complete);
}

TEST_F(PeopleStoreTest, AFileThatIsNoListIsSetAsideAndNotOverwritten)
{
    for (const QByteArray &bytes : {QByteArray("{\"id\":1}"), QByteArray("[{\"na")}) {
        for (const QString &f : asideFiles())
            QFile::remove(QDir(home.path()).filePath(f));
        test::writeFile(file(), bytes);
        auto s = open();
        EXPECT_EQ(s->loadState(), PeopleStore::LoadState::SetAside);
        EXPECT_EQ(s->count(), 0);
        EXPECT_FALSE(QFile::exists(file()));
        ASSERT_EQ(asideFiles().size(), 1);
        EXPECT_EQ(test::readFile(QDir(home.path()).filePath(asideFiles()[0])), bytes);
    }
}

TEST_F(PeopleStoreTest, AFailedSaveIsLoggedReportedAndRetried)
{
    // The folder of the file is a plain file: nothing can be written.
    const QString folder = QDir(home.path()).filePath("blocked");
    test::writeFile(folder, "x");
    PeopleStore s(QDir(folder).filePath("people.json"));
    EXPECT_TRUE(s.saved()); // nothing to save yet
    s.findOrAdd("Анна");
    EXPECT_FALSE(s.saved()); // asked, not yet landed
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.saved());
    EXPECT_TRUE(lines.join('\n').contains("не сохранён"));

    clock->advance(JsonFileWriter::firstRetryMs); // tried again, still blocked
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.saved());
    QFile::remove(folder);
    QDir().mkpath(folder);
    clock->advance(JsonFileWriter::firstRetryMs * 2);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.saved());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("people.json")));
    EXPECT_EQ(PeopleStore(QDir(folder).filePath("people.json")).count(), 1);
}
