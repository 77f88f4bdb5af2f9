#include "ProjectsTestSupport.h"

#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "platform/Log.h"
#include "projects/CardAssigneeModel.h"
#include "projects/CardSheetModel.h"
#include "projects/ProjectStore.h"
#include "support/TestSupport.h"
#include "team/DelegationFlow.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

struct CardAssigneeTest : ::testing::Test {
    ScopedHome home;
    ScopedVirtualClock clock;
    Navigation nav;
    ProjectStore store{QDir(home.path()).filePath("projects.json")};
    TeamStore team{QDir(home.path()).filePath("team.json")};
    TeamMembers members{nullptr};
    DelegationFlow flow{&team, nullptr, &nav};
    CardAssigneeModel assignee;
    CardSheetModel sheet;
    Project board;

    CardAssigneeTest()
    {
        platform::setLogSink([](const QString &) {});
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(utc(2026, 6, 10, 15, 30));
        board = store.create(QStringLiteral("Сделки"), ProjectTemplate::byId("sales"));
        assignee.setProjectId(json::fromUuid(board.id));
        assignee.setCardId(json::fromUuid(board.cards[0].id));
        sheet.setProjectId(json::fromUuid(board.id));
        sheet.setCardId(json::fromUuid(board.cards[0].id));
        assignee.setStore(&store);
        assignee.setTeam(&team);
        assignee.setMembers(&members);
        assignee.setFlow(&flow);
        sheet.setStore(&store);
        sheet.setNav(&nav);
    }
    ~CardAssigneeTest() override { platform::setLogSink({}); }
    const Project::Card &stored() const { return store.find(board.id)->cards[0]; }
    void edit(const std::function<void(Project::Card &)> &change)
    {
        store.updateBoard(board.id, [&](Project &p) { change(p.cards[0]); });
    }
};

QStringList names(const QVariantList &chips)
{
    QStringList out;
    for (const QVariant &c : chips)
        out << c.toMap().value("name").toString();
    return out;
}

} // namespace

TEST(CardAssigneeNames, MembersThenDossierThenEarlierOnesOnceEachAtMostTen)
{
    const cloud::Member me{"m0", "Я", true, true};
    const struct {
        QList<cloud::Member> members;
        QStringList people, frequent, expected;
    } cases[] = {
        // The user is left out; a dossier name differing only in case folds into
        // the member's spelling.
        {{{"m1", "Лена", false, false}, me}, {"лена", "Борис"}, {"Вера", "борис"}, {"Лена", "Борис", "Вера"}},
        // Twelve distinct names: the first ten, members first.
        {{{"1", "A1", false, false}, {"2", "A2", false, false}, {"3", "A3", false, false}},
         {"P1", "P2", "P3", "P4", "P5"},
         {"F1", "F2", "F3", "F4"},
         {"A1", "A2", "A3", "P1", "P2", "P3", "P4", "P5", "F1", "F2"}},
        // An empty name is a name like any other.
        {{}, {"", "Ира"}, {""}, {"", "Ира"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CardAssigneeModel::suggestedNames(c.members, c.people, c.frequent), c.expected);
}

TEST_F(CardAssigneeTest, ChipsAndWordingFollowTheCard)
{
    members.set({{"m1", "Борис", false, false}, {"m2", "Вера", false, false}, {"m0", "Анна", true, true}});
    EXPECT_EQ(names(assignee.chips()), QStringList({"Борис", "Вера"}));
    EXPECT_EQ(assignee.state(), "none");
    EXPECT_EQ(assignee.sendLabel(), "Отправить");
    EXPECT_EQ(assignee.sendName(), "");

    assignee.pick("Вера");
    EXPECT_EQ(stored().assignee, std::optional<QString>("Вера"));
    EXPECT_EQ(assignee.state(), "ready");
    EXPECT_EQ(assignee.handOverLabel(), "Поручить Вера");
    EXPECT_EQ(assignee.sendLabel(), "Отправить · поручить Вера");
    EXPECT_FALSE(assignee.chips()[0].toMap().value("on").toBool());
    EXPECT_TRUE(assignee.chips()[1].toMap().value("on").toBool());

    // Chips compare exactly: a card's "вера" lights no chip; a tap sets "Вера".
    edit([](Project::Card &c) { c.assignee = QStringLiteral("вера"); });
    EXPECT_FALSE(assignee.chips()[1].toMap().value("on").toBool());
    assignee.pick("Вера");
    EXPECT_EQ(stored().assignee, std::optional<QString>("Вера"));
    // The lit chip tapped again clears the name.
    assignee.pick("Вера");
    EXPECT_FALSE(stored().assignee.has_value());
    EXPECT_EQ(assignee.state(), "none");

    // A blank name is offered as a chip but is no one to hand the card to.
    assignee.pick(" ");
    EXPECT_EQ(stored().assignee, std::optional<QString>(" "));
    EXPECT_EQ(assignee.state(), "none");
    EXPECT_EQ(assignee.sendLabel(), "Отправить");
    assignee.handOver();
    EXPECT_EQ(assignee.sendHandOver(), "");
    EXPECT_TRUE(team.items().isEmpty());
}

TEST_F(CardAssigneeTest, HandOverMakesOneAssignmentLinkedToTheCard)
{
    edit([](Project::Card &c) {
        c.title = QStringLiteral("Выставить счёт");
        c.note = QStringLiteral("до пятницы");
        c.due = utc(2026, 6, 12, 9);
    });
    assignee.pick("Борис");
    assignee.handOver();
    ASSERT_EQ(team.items().size(), 1);
    const Delegation d = team.items()[0];
    EXPECT_EQ(d.title, "Выставить счёт");
    EXPECT_EQ(d.person, "Борис");
    EXPECT_EQ(d.note, std::optional<QString>("Проект «Сделки»\nдо пятницы"));
    EXPECT_EQ(d.due, std::optional<QDateTime>(utc(2026, 6, 12, 9)));
    EXPECT_EQ(stored().delegationID, std::optional<QUuid>(d.id));
    EXPECT_EQ(assignee.state(), "handedOver");
    EXPECT_EQ(assignee.handedOverLabel(), "Поручено — статус в «Поручениях»");
    EXPECT_EQ(assignee.sendLabel(), "Отправить");

    // Another name later keeps the link and makes nothing new, by button or send.
    assignee.pick("Вера");
    EXPECT_EQ(stored().delegationID, std::optional<QUuid>(d.id));
    EXPECT_EQ(assignee.state(), "handedOver");
    assignee.handOver();
    EXPECT_EQ(assignee.sendHandOver(), "");
    EXPECT_EQ(team.items().size(), 1);
    // The earlier assignee is offered from the team's assignments.
    EXPECT_EQ(names(assignee.chips()), QStringList({"Борис"}));
}

TEST_F(CardAssigneeTest, SendHandsOverFromTheTitleAsItWasThenNamesThePerson)
{
    edit([](Project::Card &c) {
        c.title = QStringLiteral(" \n ");
        c.assignee = QStringLiteral("Борис");
    });
    sheet.send(assignee.sendHandOver());
    ASSERT_EQ(team.items().size(), 1);
    EXPECT_EQ(team.items()[0].title, "");
    EXPECT_EQ(team.items()[0].note, std::optional<QString>("Проект «Сделки»"));
    EXPECT_EQ(stored().delegationID, std::optional<QUuid>(team.items()[0].id));
    EXPECT_EQ(stored().title, "Без названия");
    EXPECT_EQ(nav.notice().text, "Отправлено: поручено Борис");
    EXPECT_EQ(CardSheetModel::sendNotice(board, stored(), "Вера"), "Отправлено: поручено Вера");

    // Handed over already: send saves only.
    sheet.send(assignee.sendHandOver());
    EXPECT_EQ(team.items().size(), 1);
    EXPECT_EQ(nav.notice().text, "Сохранено в «Лид»");
}

TEST_F(CardAssigneeTest, ADayPickedInTheGridKeepsTheTimeOfDay)
{
    EXPECT_EQ(CardSheetModel::dueWeekStart(), 1); // Russian weeks begin on Monday
    EXPECT_FALSE(sheet.dueDay().isValid());
    // Without a due date the day takes the time of now: 18:30 in Moscow.
    sheet.setDueDay(QDate(2026, 6, 20));
    EXPECT_EQ(stored().due, std::optional<QDateTime>(utc(2026, 6, 20, 15, 30)));
    edit([](Project::Card &c) { c.due = utc(2026, 6, 20, 6, 5); }); // 09:05 in Moscow
    sheet.setDueDay(QDate(2026, 5, 31));
    EXPECT_EQ(stored().due, std::optional<QDateTime>(utc(2026, 5, 31, 6, 5)));
    EXPECT_EQ(sheet.dueDay(), QDate(2026, 5, 31));
    // Late evening in Moscow is the next day in UTC: the day is Moscow's.
    edit([](Project::Card &c) { c.due = utc(2026, 6, 20, 22, 0); }); // 01:00 on the 21st
    EXPECT_EQ(sheet.dueDay(), QDate(2026, 6, 21));
    sheet.setDueDay(QDate(2026, 7, 1));
    EXPECT_EQ(stored().due, std::optional<QDateTime>(utc(2026, 6, 30, 22, 0)));
}
