#include "CloudTestSupport.h"
#include "team/TeamMembers.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class TeamMembersTest : public test::CloudFixture
{
protected:
    QStringList names() const
    {
        QStringList out;
        for (const cloud::Member &m : members.members())
            out << m.name;
        return out;
    }
    TeamMembers members{nullptr};
};

} // namespace

TEST(TeamInvite, LinkOnlyForATeamWithACode)
{
    EXPECT_EQ(TeamMembers::inviteURL(std::nullopt), std::nullopt);
    cloud::Team team;
    team.name = QStringLiteral("Отдел");
    EXPECT_EQ(TeamMembers::inviteURL(team), std::nullopt);
    team.code = QString();
    EXPECT_EQ(TeamMembers::inviteURL(team), std::nullopt);
    team.code = QStringLiteral("K7M2P9Q4");
    EXPECT_EQ(TeamMembers::inviteURL(team), std::optional<QUrl>(QUrl("https://dunmar.app/j/K7M2P9Q4")));
    team.code = QStringLiteral("a/b?c");
    EXPECT_EQ(TeamMembers::inviteURL(team), std::nullopt);
}

// Two loads overlap and the older answer comes last: the list keeps the
// newer one, so a member removed in between does not come back.
TEST_F(TeamMembersTest, TheLoadStartedLastWins)
{
    const QString me = registered();
    backend.teams.insert(QStringLiteral("TEAM1"), QJsonObject{{"name", "Отдел"}, {"owner", me}});
    ASSERT_EQ(settle(cloud->joinTeam(QStringLiteral("TEAM1"))), std::nullopt);
    settle(cloud->setProfileName(QStringLiteral("Анна")));
    TeamMembers list(cloud.get());

    settle(list.load());
    EXPECT_EQ(list.count(), 1);

    backend.holdNext();
    bool olderDone = false;
    auto older = [](TeamMembers &l, bool &done) -> QCoro::Task<> {
        co_await l.load();
        done = true;
    }(list, olderDone);
    for (int i = 0; i < 20 && !olderDone; ++i)
        test::pause(10);
    // Meanwhile the owner renamed herself; the newer load sees it.
    settle(cloud->setProfileName(QStringLiteral("Анна Петровна")));
    settle(list.load());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.members().front().name, QStringLiteral("Анна Петровна"));
    backend.releaseHeld();
    settle(std::move(older));
    EXPECT_TRUE(olderDone);
    EXPECT_EQ(list.members().front().name, QStringLiteral("Анна Петровна")); // the older answer was dropped

    // Out of the team: the list empties without a request.
    settle(cloud->leaveTeam());
    settle(list.load());
    EXPECT_EQ(list.count(), 0);
}
