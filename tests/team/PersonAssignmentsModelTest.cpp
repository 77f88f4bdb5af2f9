#include "TeamTestSupport.h"

#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include "team/DelegationFlow.h"
#include "team/PersonAssignmentsModel.h"
#include "team/TeamStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct PersonAssignmentsFixture : ::testing::Test {
    ScopedVirtualClock clock;
    test::ScopedHome home;
    Navigation nav;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<DelegationFlow> flow;
    PersonAssignmentsModel block;
    PersonAssignmentsFixture()
    {
        clock.clock.setTimeZone(QTimeZone("Europe/Moscow"));
        clock.clock.setNow(test::moscow(14, 9));
        team = std::make_unique<TeamStore>(QDir(home.path()).filePath("team.json"));
        flow = std::make_unique<DelegationFlow>(team.get(), nullptr, &nav);
        block.setTeam(team.get());
        block.setFlow(flow.get());
    }
    QList<Delegation> made;
    Delegation make(const QString &title, const QString &person, bool done = false)
    {
        Delegation d = test::delegation(title, person);
        d.done = done;
        made << d;
        return d;
    }
    // Into the store in the order made.
    void store()
    {
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            team->insertFront(*it);
        made.clear();
    }
    QStringList titles() const
    {
        QStringList out;
        for (const QVariant &r : block.rows())
            out << r.toMap().value("title").toString();
        return out;
    }
};

} // namespace

// Ten assignments to "иван петров", three of them done, among others: the
// dossier "Иван Петров" shows the first eight in the store's order, the last
// of them marked, and counts the seven open ones among all ten.
TEST_F(PersonAssignmentsFixture, FirstEightRowsAndTheOpenCountOfAll)
{
    make("Чужое", "Лена");
    for (int i = 1; i <= 10; ++i)
        make(QStringLiteral("Задача %1").arg(i), QString::fromUtf8("иван петров"), i == 2 || i == 9 || i == 10);
    store();
    block.setName(QString::fromUtf8("Иван Петров"));
    EXPECT_TRUE(block.shown());
    EXPECT_EQ(block.openCount(), 7);
    EXPECT_EQ(block.caption(), QString::fromUtf8("Поручения · 7 открыто"));
    EXPECT_EQ(titles(), (QStringList{"Задача 1", "Задача 2", "Задача 3", "Задача 4", "Задача 5", "Задача 6", "Задача 7",
                                     "Задача 8"}));
    const QVariantList rows = block.rows();
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].toMap().value("last").toBool(), i == 7) << i;
        EXPECT_FALSE(rows[i].toMap().value("showPerson").toBool()) << i;
    }
    EXPECT_TRUE(rows[1].toMap().value("done").toBool());
}

// The name is compared exactly after lower-casing.
TEST_F(PersonAssignmentsFixture, TheNameMatchesOnlyExactlyAfterLowerCasing)
{
    make("Отчёт", QString::fromUtf8("иван петров"));
    make("Пусто", QString());
    store();
    struct Case {
        const char *name;
        QStringList titles;
    } const cases[] = {
        {"Иван Петров", {"Отчёт"}},
        {"ИВАН ПЕТРОВ", {"Отчёт"}},
        {"Иван Петров ", {}},
        {"Иван", {}},
        {"Ивана Петрова", {}},
        {"", {"Пусто"}},
    };
    for (const Case &c : cases) {
        block.setName(QString::fromUtf8(c.name));
        EXPECT_EQ(titles(), c.titles) << c.name;
        EXPECT_EQ(block.shown(), !c.titles.isEmpty()) << c.name;
    }
}

// All done: the block still shows, with no open one; ticking a row there
// reopens it and the count follows the store.
TEST_F(PersonAssignmentsFixture, AllDoneShowsZeroAndTheRowTicksThroughTheFlow)
{
    const Delegation a = make("Отчёт", QString::fromUtf8("Мария"), true);
    make("Счёт", QString::fromUtf8("мария"), true);
    store();
    block.setName(QString::fromUtf8("Мария"));
    EXPECT_TRUE(block.shown());
    EXPECT_EQ(block.caption(), QString::fromUtf8("Поручения · 0 открыто"));
    block.toggleDone(a.id.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(team->find(a.id)->done);
    EXPECT_EQ(block.caption(), QString::fromUtf8("Поручения · 1 открыто"));
    team->remove(a.id);
    EXPECT_EQ(titles(), QStringList{"Счёт"});
}
