#include "PeopleTestSupport.h"

#include "kit/Navigation.h"
#include "people/AcquaintanceSheetModel.h"
#include "people/PeopleListModel.h"
#include "people/PeopleStore.h"
#include "people/PeopleStripModel.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

class StripAndSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { clock->setNow(test::at(2026, 6, 10, 12)); }

    QStringList names(const PeopleListModel &m, int role = PeopleListModel::NameRole) const
    {
        QStringList out;
        for (int i = 0; i < m.rowCount(); ++i)
            out << m.data(m.index(i), role).toString();
        return out;
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    PeopleStore store{QDir(home.path()).filePath("people.json")};
    Navigation nav;
};

TEST_F(StripAndSheetTest, StripListsKeyedByIdAndOpensCards)
{
    PeopleStripModel strip(&store, &nav);
    QAbstractItemModelTester peopleTester(strip.people(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester dueTester(strip.followUps(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(strip.empty());

    QList<Person> list;
    for (int i = 0; i < 25; ++i)
        list << test::person(QStringLiteral("Человек%1 Фамилия").arg(i));
    list[3].followUp = test::at(2026, 6, 8);
    list[5].followUp = test::at(2026, 6, 1);
    list[7].followUp = test::at(2026, 6, 10, 9);
    list[9].followUp = test::at(2026, 6, 9);
    list[11].followUp = test::at(2026, 6, 11); // tomorrow: not due
    list[5].notes = {{QUuid::createUuid(), test::at(2026, 5, 1), QStringLiteral("последняя заметка")}};
    list[5].metWhere = QStringLiteral("конференция");
    list[9].metWhere = QStringLiteral("конференция");
    list[3].role = QStringLiteral("Директор");
    list[3].company = QStringLiteral("Ромашка");
    store.replaceAll(list);

    EXPECT_FALSE(strip.empty());
    EXPECT_EQ(strip.people()->rowCount(), 20);
    EXPECT_EQ(names(*strip.people(), PeopleListModel::FirstNameRole).first(), QStringLiteral("Человек0"));
    // Three rows, the most overdue first.
    EXPECT_EQ(names(*strip.followUps()), QStringList({list[5].name, list[3].name, list[9].name}));
    EXPECT_EQ(names(*strip.followUps(), PeopleListModel::FollowUpSubtitleRole),
              QStringList({"последняя заметка", "Директор · Ромашка", "Знакомство: конференция"}));
    EXPECT_EQ(names(*strip.followUps(), PeopleListModel::FollowUpTitleRole).first(),
              QStringLiteral("Пора связаться: ") + list[5].name);

    // A new dossier enters at the front as one inserted row, and the 21st leaves.
    QSignalSpy inserted(strip.people(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(strip.people(), &QAbstractItemModel::modelReset);
    store.findOrAdd(QStringLiteral("Новая Знакомая"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(strip.people()->rowCount(), 20);
    EXPECT_EQ(names(*strip.people()).first(), QStringLiteral("Новая Знакомая"));

    // An edit changes its row in place.
    QSignalSpy changed(strip.people(), &QAbstractItemModel::dataChanged);
    Person p = store.people()[2];
    p.account = QStringLiteral("acc-1");
    store.update(p);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<QModelIndex>().row(), 2);
    EXPECT_EQ(strip.people()->data(strip.people()->index(2), PeopleListModel::AccessibleValueRole).toString(),
              QStringLiteral("в Дунмаре"));

    strip.open(list[5].id);
    EXPECT_EQ(nav.openPerson(), list[5].id);
}

TEST_F(StripAndSheetTest, FirstNames)
{
    EXPECT_EQ(PeopleListModel::firstName(QStringLiteral("Анна Петрова")), QStringLiteral("Анна"));
    EXPECT_EQ(PeopleListModel::firstName(QStringLiteral("   ")), QStringLiteral("   "));
}

TEST_F(StripAndSheetTest, SheetStateAndChips)
{
    AcquaintanceSheetModel sheet(&store, &nav);
    EXPECT_EQ(sheet.follow(), 7);
    auto onChips = [&] {
        QStringList on;
        for (const QVariant &c : sheet.followChips())
            if (c.toMap().value("on").toBool())
                on << c.toMap().value("label").toString();
        return on;
    };
    EXPECT_EQ(onChips(), QStringList({"Через неделю"}));
    sheet.setFollow(-1);
    EXPECT_EQ(onChips(), QStringList({"Не напоминать"}));

    sheet.setName(QStringLiteral("   "));
    EXPECT_FALSE(sheet.canSave());
    EXPECT_EQ(sheet.mascotMood(), QStringLiteral("love"));
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(store.count(), 0);

    // A typed name stays; an empty one is filled; a second contact replaces the name.
    sheet.setName(QStringLiteral("Аня"));
    sheet.contactPicked(QStringLiteral("Анна Петрова"), "79161234567", "a@x.org");
    EXPECT_EQ(sheet.name(), QStringLiteral("Аня"));
    sheet.contactPicked(QStringLiteral("Мария Ли"), {}, {});
    EXPECT_EQ(sheet.name(), QStringLiteral("Мария Ли"));
    sheet.detachContact();
    EXPECT_EQ(sheet.name(), QStringLiteral("Мария Ли"));
    EXPECT_FALSE(sheet.hasContact());
    AcquaintanceSheetModel empty(&store, &nav);
    empty.contactPicked(QStringLiteral("Анна Петрова"), {}, {});
    EXPECT_EQ(empty.name(), QStringLiteral("Анна Петрова"));
}

TEST_F(StripAndSheetTest, SavingCreatesOrCompletesADossier)
{
    {
        AcquaintanceSheetModel sheet(&store, &nav);
        QList<std::pair<QUuid, int>> scheduled;
        sheet.scheduleReminder = [&](const Person &p, int days) { scheduled << std::pair{p.id, days}; };
        sheet.setName(QStringLiteral("  Анна Петрова "));
        sheet.setPlace(QStringLiteral("   "));
        sheet.setNote(QStringLiteral("  говорили о поставках "));
        sheet.setFollow(3);
        ASSERT_TRUE(sheet.save());
        ASSERT_EQ(store.count(), 1);
        const Person p = store.people()[0];
        EXPECT_EQ(p.name, QStringLiteral("Анна Петрова"));
        EXPECT_EQ(p.metWhere, QStringLiteral("   ")); // stored as typed
        EXPECT_EQ(p.metAt, clock->now());
        ASSERT_EQ(p.notes.size(), 1);
        EXPECT_EQ(p.notes[0].text, QStringLiteral("говорили о поставках"));
        EXPECT_EQ(scheduled, (QList<std::pair<QUuid, int>>{{p.id, 3}}));
        EXPECT_EQ(nav.notice().text, QStringLiteral("Запомнил: Анна Петрова"));
    }
    Person stored = store.people()[0];
    stored.email = QStringLiteral("old@x.org");
    stored.phone = QStringLiteral("79990000000");
    stored.company = QStringLiteral("Старая");
    store.update(stored);
    store.findOrAdd(QStringLiteral("Иван"));

    AcquaintanceSheetModel again(&store, &nav);
    bool scheduled = false;
    again.scheduleReminder = [&](const Person &, int) { scheduled = true; };
    again.setName(QStringLiteral("анна петрова"));
    again.setRole(QStringLiteral("Директор"));
    again.setNote(QStringLiteral("  "));
    again.contactPicked(QStringLiteral("Анна"), "79161234567", "new@x.org");
    again.setFollow(-1);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(store.count(), 2);
    const Person p = *store.findByID(stored.id);
    EXPECT_EQ(store.people()[1].id, stored.id); // kept its place
    EXPECT_EQ(p.name, QStringLiteral("Анна Петрова"));
    EXPECT_EQ(p.company, QStringLiteral("Старая"));
    EXPECT_EQ(p.role, QStringLiteral("Директор"));
    EXPECT_EQ(p.email, QStringLiteral("old@x.org"));
    EXPECT_EQ(p.phone, QStringLiteral("79161234567"));
    EXPECT_EQ(p.notes.size(), 1);
    EXPECT_EQ(p.createdAt, stored.createdAt);
    ASSERT_TRUE(p.contact);
    EXPECT_EQ(p.contact->email, QStringLiteral("new@x.org"));
    EXPECT_FALSE(scheduled);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Запомнил: Анна Петрова"));
}
