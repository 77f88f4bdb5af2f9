#include "CloudTestSupport.h"
#include "team/TeamMembers.h"
#include "team/TeamSheetModel.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

cloud::BoardTask task(QString id, QString to, QString state = QStringLiteral("sent"),
                      std::optional<QDateTime> due = std::nullopt)
{
    cloud::BoardTask t;
    t.id = id;
    t.title = QStringLiteral("Задача ") + id;
    t.to = to;
    t.state = state;
    t.due = due;
    return t;
}

QStringList ids(const QList<cloud::BoardTask> &tasks)
{
    QStringList out;
    for (const auto &t : tasks)
        out << t.id;
    return out;
}

// The user in a team on the test back end, with the screen's model.
class TeamSheetTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        me = registered();
        settle(cloud->setProfileName(QStringLiteral("Анна")));
        members = std::make_unique<TeamMembers>(cloud.get());
        model.setCloud(cloud.get());
        model.setMembers(members.get());
    }
    // A team of `seats` with the user in it; owner says whether she owns it.
    void join(int seats, bool owner, QString code = QStringLiteral("TEAM1"))
    {
        backend.teams.insert(code, QJsonObject{{"name", "Отдел"}, {"owner", owner ? me : QStringLiteral("boss")},
                                               {"seats", seats}});
        ASSERT_EQ(settle(cloud->joinTeam(code)), std::nullopt);
    }
    // Another account in the user's team.
    void colleague(const QString &id, const QString &name)
    {
        backend.accounts[id].profile.insert(QStringLiteral("name"), name);
        backend.accounts[id].team = cloud->team() ? *cloud->team()->code : QString();
    }
    QVariantMap memberRow(int i) const { return model.memberRows().value(i).toMap(); }

    QString me;
    std::unique_ptr<TeamMembers> members;
    TeamSheetModel model;
};

} // namespace

TEST_F(TeamSheetTest, NoTeamShowsTheTitleAloneAndStillLoads)
{
    EXPECT_TRUE(model.loading()); // until the first load ends
    EXPECT_FALSE(model.inTeam());
    EXPECT_EQ(model.title(), QStringLiteral("Команда"));
    EXPECT_EQ(model.seatLine(), QString());
    EXPECT_FALSE(model.canRename());
    settle(model.loadNow());
    EXPECT_EQ(backend.count(QStringLiteral("teamBoard")), 1);
    EXPECT_FALSE(model.loading());
    EXPECT_FALSE(model.isOwner());
    EXPECT_EQ(model.boardCaption(), QStringLiteral("Мои поручения в команде"));
    EXPECT_TRUE(model.boardEmptyShown());
    EXPECT_TRUE(model.boardCounters().isEmpty());
}

TEST_F(TeamSheetTest, OwnerSeesSeatsRenameInvitationAndRemoveControls)
{
    join(5, true);
    colleague(QStringLiteral("b"), QStringLiteral("Борис"));
    settle(model.loadNow());
    EXPECT_EQ(model.title(), QStringLiteral("Отдел"));
    EXPECT_EQ(model.seatLine(), QStringLiteral("2 из 5 мест"));
    EXPECT_TRUE(model.canRename());
    EXPECT_TRUE(model.isOwner());
    EXPECT_EQ(model.boardCaption(), QStringLiteral("Доска команды"));
    ASSERT_TRUE(model.inviteShown());
    EXPECT_EQ(model.inviteLabel(), QStringLiteral("Пригласить по ссылке · свободно 3"));
    EXPECT_EQ(model.inviteLink(), QStringLiteral("https://dunmar.app/j/TEAM1"));
    EXPECT_EQ(model.inviteMessage(),
              QStringLiteral("Вступайте в команду «Отдел» в Дунмаре: поручения, статусы и планы совещаний."));
    EXPECT_EQ(model.codeLine(), QStringLiteral("Или код: TEAM1"));

    ASSERT_EQ(model.memberRows().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QVariantMap row = memberRow(i);
        const bool mine = row.value("id") == me;
        EXPECT_EQ(row.value("label"), mine ? QStringLiteral("Анна · вы") : QStringLiteral("Борис"));
        EXPECT_EQ(row.value("owner").toBool(), mine);
        EXPECT_EQ(row.value("removable").toBool(), !mine); // never on the user's own row
        EXPECT_EQ(row.value("last").toBool(), i == 1);
    }
}

// The team's and the members' names come from others: cleaned of direction
// controls, isolated where they read right to left.
TEST_F(TeamSheetTest, NamesFromOthersCannotReorderTheSheet)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    backend.teams.insert(QStringLiteral("TEAM2"), QJsonObject{{"name", QString::fromUtf16(u"Отдел\u202Eлedто")},
                                                              {"owner", me}, {"seats", 5}});
    ASSERT_EQ(settle(cloud->joinTeam(QStringLiteral("TEAM2"))), std::nullopt);
    colleague(QStringLiteral("b"), QString::fromUtf16(u"\u202Bסער"));
    settle(model.loadNow());
    EXPECT_EQ(model.title(), QString::fromUtf16(u"Отделлedто"));
    ASSERT_EQ(model.memberRows().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QVariantMap row = memberRow(i);
        if (row.value("id") == me)
            continue;
        EXPECT_EQ(row.value("label"), fsi + QString::fromUtf16(u"סער") + pdi);
        model.askRemove(row.value("id").toString());
        EXPECT_EQ(model.removeAction(), QStringLiteral("Убрать ") + fsi + QString::fromUtf16(u"סער") + pdi);
    }
}

TEST_F(TeamSheetTest, FullTeamAndMemberSeeNoInvitation)
{
    join(2, true);
    colleague(QStringLiteral("b"), QStringLiteral("Борис"));
    settle(model.loadNow());
    EXPECT_EQ(model.freeSeats(), 0);
    EXPECT_FALSE(model.inviteShown());
    EXPECT_EQ(model.codeLine(), QString());

    // A member who does not own the team: no rename, no invitation, no removal.
    backend.teams[QStringLiteral("TEAM1")].insert(QStringLiteral("owner"), QStringLiteral("b"));
    backend.teams[QStringLiteral("TEAM1")].insert(QStringLiteral("seats"), 9);
    settle(cloud->setProfileName(QStringLiteral("Анна"))); // a fresh account state
    settle(model.loadNow());
    EXPECT_FALSE(model.canRename());
    EXPECT_FALSE(model.inviteShown());
    EXPECT_FALSE(model.isOwner());
    for (const QVariant &row : model.memberRows())
        EXPECT_FALSE(row.toMap().value("removable").toBool());
}

TEST_F(TeamSheetTest, RenameSendsTheTextAsTypedAndReloads)
{
    join(3, true);
    settle(model.loadNow());
    model.beginRename();
    EXPECT_TRUE(model.renaming());
    EXPECT_EQ(model.newName(), QStringLiteral("Отдел"));
    model.setNewName(QStringLiteral("  Склад "));
    const int loads = backend.count(QStringLiteral("teamBoard"));
    settle(model.saveRenameNow());
    EXPECT_FALSE(model.renaming());
    EXPECT_EQ(model.title(), QStringLiteral("  Склад "));
    EXPECT_EQ(backend.count(QStringLiteral("teamBoard")), loads + 1);

    // An empty name still goes out; "Отмена" sends nothing.
    model.beginRename();
    model.setNewName(QString());
    settle(model.saveRenameNow());
    EXPECT_EQ(backend.count(QStringLiteral("renameTeam")), 2);
    model.beginRename();
    model.cancelRename();
    EXPECT_FALSE(model.renaming());
    EXPECT_EQ(backend.count(QStringLiteral("renameTeam")), 2);
}

TEST_F(TeamSheetTest, RemovalAfterTheConfirmationAndAFailedOneShowsNothing)
{
    join(5, true);
    colleague(QStringLiteral("b"), QStringLiteral("Борис"));
    colleague(QStringLiteral("c"), QStringLiteral("Вера"));
    settle(model.loadNow());
    ASSERT_EQ(members->count(), 3);

    model.askRemove(QStringLiteral("b"));
    ASSERT_TRUE(model.removing());
    EXPECT_EQ(model.removeAction(), QStringLiteral("Убрать Борис"));
    model.closeRemove();
    EXPECT_FALSE(model.removing());
    settle(model.confirmRemoveNow()); // nothing asked: nothing sent
    EXPECT_EQ(backend.count(QStringLiteral("removeMember")), 0);

    model.askRemove(QStringLiteral("b"));
    settle(model.confirmRemoveNow());
    EXPECT_FALSE(model.removing());
    EXPECT_EQ(members->count(), 2);
    EXPECT_EQ(model.seatLine(), QStringLiteral("2 из 5 мест"));

    // Refused by the back end: the reload still lists her.
    model.askRemove(QStringLiteral("c"));
    backend.failNext(403);
    settle(model.confirmRemoveNow());
    EXPECT_EQ(members->count(), 2);
}

// The back end refuses the owner's operations to anyone else.
TEST_F(TeamSheetTest, OnlyTheOwnerRemovesAndRenames)
{
    join(5, false);
    colleague(QStringLiteral("b"), QStringLiteral("Борис"));
    settle(cloud->removeMember(QStringLiteral("b")));
    settle(cloud->renameTeam(QStringLiteral("Чужая")));
    EXPECT_EQ(backend.accounts[QStringLiteral("b")].team, QStringLiteral("TEAM1"));
    EXPECT_EQ(backend.teams.value(QStringLiteral("TEAM1")).value("name"), QStringLiteral("Отдел"));
}

// Two loads overlap and the older ends last: the board keeps the newer answer.
TEST_F(TeamSheetTest, TheLoadStartedLastApplies)
{
    join(5, true);
    colleague(QStringLiteral("b"), QStringLiteral("Борис"));
    backend.sharedTasks.insert("T1", QJsonObject{{"title", "Отчёт"}, {"owner", me}, {"to", "b"}});
    backend.holdNext(2); // both requests of the first load
    bool olderDone = false;
    auto older = [](TeamSheetModel &m, bool &done) -> QCoro::Task<> {
        co_await m.loadNow();
        done = true;
    }(model, olderDone);
    ASSERT_TRUE(test::waitFor([&] { return backend.heldCount() == 2; }));
    backend.sharedTasks.insert("T2", QJsonObject{{"title", "Звонок"}, {"owner", me}, {"to", "b"}, {"state", "done"}});
    settle(model.loadNow());
    EXPECT_EQ(ids(model.board()), (QStringList{"T1", "T2"}));
    EXPECT_FALSE(model.loading());
    backend.sharedTasks.remove("T2");
    backend.releaseHeld();
    settle(std::move(older));
    EXPECT_TRUE(olderDone);
    EXPECT_EQ(ids(model.board()), (QStringList{"T1", "T2"}));
    EXPECT_FALSE(model.loading());
    // The member's row counts the one open task given to her name.
    for (const QVariant &row : model.memberRows()) {
        if (row.toMap().value("id") == "b") {
            EXPECT_EQ(row.toMap().value("countText"), QStringLiteral("1 в работе"));
        }
    }
}

TEST(TeamBoard, CountsGroupsAndMarks)
{
    const QTimeZone zone("Europe/Moscow");
    const QDate today(2026, 12, 17);
    const auto day = [&](int d) { return QDateTime(QDate(2026, 12, d), QTime(0, 0), zone); };
    const QList<cloud::BoardTask> tasks{
        task("1", "борис", "sent"),
        task("2", "Борис", "help", day(16)),    // overdue and waiting
        task("3", "Борис", "done", day(10)),    // done: neither open nor overdue
        task("4", "Борис", "working", day(17)), // due today: not overdue
        task("5", "", "postpone"),
        task("6", "Борис", "oddity"),
    };
    EXPECT_EQ(TeamSheetModel::boardCounts(tasks, today, zone), (BoardCounts{5, 1, 2, 1}));
    const auto groups = TeamSheetModel::groups(tasks);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].name, QString());           // the empty name first
    EXPECT_EQ(groups[1].name, QStringLiteral("Борис")); // capitals before small letters
    EXPECT_EQ(groups[2].name, QStringLiteral("борис"));
    EXPECT_EQ(ids(groups[1].tasks), (QStringList{"2", "4", "6", "3"}));

    const std::pair<QString, std::pair<QString, BoardTone>> marks[] = {
        {"accepted", {"checkmark.circle", BoardTone::Accent}}, {"working", {"hammer", BoardTone::Accent}},
        {"help", {"hand.raised", BoardTone::Amber}},           {"postpone", {"calendar.badge.clock", BoardTone::Amber}},
        {"done", {"checkmark.circle.fill", BoardTone::Green}}, {"sent", {"paperplane", BoardTone::Accent}},
        {"whatever", {"paperplane", BoardTone::Accent}},
    };
    for (const auto &[state, mark] : marks)
        EXPECT_EQ(TeamSheetModel::mark(state), mark) << state.toStdString();

    EXPECT_EQ(TeamSheetModel::inHand(tasks, QStringLiteral("Борис")), 3); // done ones never count
    EXPECT_EQ(TeamSheetModel::inHand(tasks, QString()), 1);
}
