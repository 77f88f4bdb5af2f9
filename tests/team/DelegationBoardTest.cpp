#include "TeamTestSupport.h"
#include "team/DelegationBoard.h"
#include "team/DelegationBoardModel.h"
#include "team/MemberInitials.h"
#include "team/TeamStore.h"

#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dunmar;
using test::delegation;
using test::moscow;

namespace {

const QDate today(2026, 12, 17);
const QTimeZone zone("Europe/Moscow");

Delegation with(QString title, QString person, std::optional<int> dueDay = std::nullopt,
                std::optional<QString> state = std::nullopt, bool done = false)
{
    Delegation d = delegation(title, person);
    if (dueDay)
        d.due = moscow(*dueDay, 0, 0);
    d.state = state;
    d.done = done;
    return d;
}

QStringList titles(const QList<Delegation> &items)
{
    QStringList out;
    for (const Delegation &d : items)
        out << d.title;
    return out;
}

} // namespace

TEST(BoardStatus, FirstRuleThatAppliesDecides)
{
    struct Case {
        const char *name;
        Delegation d;
        bool sent;
        BoardStatus expected;
    } cases[] = {
        {"done wins over overdue", with("a", "p", 10, "help", true), false,
         {"checkmark.circle.fill", "сделал", BoardTone::Green, 1.0}},
        {"overdue wins over help", with("a", "p", 16, "help"), true,
         {"exclamationmark.circle", "просрочено", BoardTone::Coral, 0.5}},
        {"due today is not overdue", with("a", "p", 17, "accepted"), true,
         {"hand.thumbsup", "принял", BoardTone::Lavender, 0.35}},
        {"working", with("a", "p", std::nullopt, "working"), true, {"hammer", "в работе", BoardTone::Lavender, 0.6}},
        {"help", with("a", "p", 20, "help"), true, {"hand.raised", "нужна помощь", BoardTone::Amber, 0.3}},
        {"postpone", with("a", "p", std::nullopt, "postpone"), true,
         {"calendar.badge.clock", "просит перенести", BoardTone::Amber, 0.3}},
        {"reported done, not ticked, sent", with("a", "p", std::nullopt, "done"), true,
         {"paperplane", "отправлено", BoardTone::Muted, 0.12}},
        {"reported done, not ticked, unsent", with("a", "p", std::nullopt, "done"), false,
         {"paperplane", "не отправлено", BoardTone::Muted, 0.12}},
        {"unknown state", with("a", "p", std::nullopt, "sent"), true,
         {"paperplane", "отправлено", BoardTone::Muted, 0.12}},
        {"no state, never sent", with("a", "p"), false, {"paperplane", "не отправлено", BoardTone::Muted, 0.12}},
    };
    for (Case &c : cases) {
        if (c.sent)
            c.d.sentAt = moscow(11);
        EXPECT_EQ(boardStatus(c.d, today, zone), c.expected) << c.name;
    }
}

TEST(BoardCounts, OverdueAndWaitingMayCountTheSameAssignment)
{
    EXPECT_EQ(boardCounts({}, today, zone), (BoardCounts{0, 0, 0, 0}));
    // Only done ones: the card reads 0, 0, 0 and the number done.
    const QList<Delegation> doneOnly{with("a", "p", 1, std::nullopt, true), with("b", "p", std::nullopt, "help", true)};
    EXPECT_EQ(boardCounts(doneOnly, today, zone), (BoardCounts{0, 0, 0, 2}));
    const auto tiles = boardCounters(boardCounts(doneOnly, today, zone));
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles[0].label, QStringLiteral("в работе"));
    EXPECT_EQ(tiles[0].tone, BoardTone::Lavender);
    EXPECT_EQ(tiles[1].tone, BoardTone::Secondary);
    EXPECT_EQ(tiles[2].tone, BoardTone::Secondary);
    EXPECT_EQ(tiles[3].label, QStringLiteral("сделано"));
    EXPECT_EQ(tiles[3].count, 2);

    // Due yesterday and asking for help: overdue and waiting; postponing without a date: waiting.
    const QList<Delegation> mixed{with("a", "p", 16, "help"), with("b", "p", std::nullopt, "postpone"),
                                  with("c", "p", 17, "working"), with("d", "p", 3, std::nullopt, true)};
    EXPECT_EQ(boardCounts(mixed, today, zone), (BoardCounts{3, 1, 2, 1}));
    const auto lit = boardCounters(boardCounts(mixed, today, zone));
    EXPECT_EQ(lit[1].tone, BoardTone::Coral);
    EXPECT_EQ(lit[2].tone, BoardTone::Amber);
}

TEST(BoardTopRows, WaitingThenOverdueThenNearestDueEachOnce)
{
    // Both waiting and overdue: listed once, in its waiting place.
    const QList<Delegation> items{with("later", "p", 25), with("overdue", "p", 15), with("stuck", "p", 16, "help"),
                                  with("soon", "p", 18), with("undated", "p")};
    EXPECT_EQ(titles(boardTopRows(items, today, zone)), (QStringList{"stuck", "overdue", "soon"}));

    const QList<Delegation> fourWaiting{with("w1", "p", std::nullopt, "help"), with("o", "p", 10),
                                        with("w2", "p", std::nullopt, "postpone"), with("w3", "p", 30, "help"),
                                        with("w4", "p", 1, "help")};
    EXPECT_EQ(titles(boardTopRows(fourWaiting, today, zone)), (QStringList{"w1", "w2", "w3"}));

    // No date sorts after every dated one; done ones never show.
    const QList<Delegation> open{with("undated", "p"), with("done", "p", 18, std::nullopt, true), with("far", "p", 28),
                                 with("near", "p", 19)};
    EXPECT_EQ(titles(boardTopRows(open, today, zone)), (QStringList{"near", "far", "undated"}));
}

TEST(BoardGroups, OverdueGroupsFirstThenNamesByCodePoint)
{
    const QList<Delegation> items{with("b1", "Борис"), with("z1", "Яна", 10), with("a1", "анна"),
                                  with("A1", "Анна"), with("b2", "Борис", 20, std::nullopt, true),
                                  with("b3", "Борис", 19), with("b4", "Борис")};
    const auto groups = boardGroups(items, today, zone);
    QStringList people;
    for (const BoardGroup &g : groups)
        people << g.person;
    // Яна has an overdue one; then Анна before Борис before анна (capitals first).
    EXPECT_EQ(people, (QStringList{"Яна", "Анна", "Борис", "анна"}));
    const BoardGroup &boris = groups[2];
    EXPECT_EQ(titles(boris.items), (QStringList{"b3", "b1", "b4", "b2"})); // open by due, undated in stored order, done last
    EXPECT_EQ(boardSummary(boris.open, boris.done), QStringLiteral("3 в работе · 1 сделано"));
    EXPECT_EQ(boardSummary(0, 2), QStringLiteral("0 в работе · 2 сделано"));
}

TEST(BoardGroups, CodePointOrderPastTheSurrogates)
{
    // U+FFFD sorts before U+1F600, although its UTF-16 unit is the larger.
    EXPECT_TRUE(codePointLess(QStringLiteral("\uFFFD"), QStringLiteral("\U0001F600")));
    EXPECT_FALSE(codePointLess(QStringLiteral("\U0001F600"), QStringLiteral("\uFFFD")));
    EXPECT_TRUE(codePointLess(QStringLiteral("Ab"), QStringLiteral("Abc")));
    EXPECT_FALSE(codePointLess(QStringLiteral("a"), QStringLiteral("a")));
}

TEST(MemberInitial, FirstCharacterInCapitals)
{
    const std::pair<QString, QString> cases[] = {
        {"анна", "А"}, {"", ""}, {"dazi", "D"}, {"\U0001F600 Смайл", "\U0001F600"}, {"e\u0301mile", "E\u0301"},
    };
    for (const auto &[name, letter] : cases)
        EXPECT_EQ(memberInitial(name), letter) << name.toStdString();
}

TEST(DelegationBoardModel, FollowsTheStoreAndFlattensTheGroups)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    TeamStore store(QDir(home.path()).filePath("team.json"));
    DelegationBoardModel board;
    board.setTeam(&store);
    board.setListed(true);
    EXPECT_FALSE(board.shown());
    EXPECT_EQ(board.rows()->count(), 0);

    Delegation done = with("готово", "Борис", std::nullopt, std::nullopt, true);
    store.insertFront(done);
    EXPECT_TRUE(board.shown()); // a done one alone shows the card
    EXPECT_TRUE(board.topRows().isEmpty());
    store.insertFront(with("отчёт", "Борис", std::nullopt, "help"));
    store.insertFront(with("звонок", "Анна"));

    ASSERT_EQ(board.rows()->count(), 3);
    const auto row = [&](int i) { return board.rows()->get(i); };
    EXPECT_EQ(row(0).value("person"), "Анна");
    EXPECT_TRUE(row(0).value("groupFirst").toBool());
    EXPECT_TRUE(row(0).value("groupLast").toBool());
    EXPECT_EQ(row(1).value("title"), "отчёт");
    EXPECT_EQ(row(1).value("summary"), "1 в работе · 1 сделано");
    EXPECT_EQ(row(1).value("word"), "нужна помощь");
    EXPECT_EQ(row(1).value("initial"), "Б");
    EXPECT_FALSE(row(1).value("groupLast").toBool());
    EXPECT_EQ(row(2).value("title"), "готово");
    EXPECT_TRUE(row(2).value("groupLast").toBool());
    const QVariantList top = board.topRows();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].toMap().value("title"), "отчёт");
    EXPECT_EQ(board.counters()[2].toMap().value("count"), 1);

    // The card alone lists no rows.
    board.setListed(false);
    EXPECT_EQ(board.rows()->count(), 0);
    EXPECT_EQ(board.topRows().size(), 2);

    store.clear();
    EXPECT_FALSE(board.shown());
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath("team.json"))); // the wipe leaves no file
}
