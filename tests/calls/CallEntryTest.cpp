// How many people a call from a room would hold.
#include "calls/CallEntry.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

TEST(CallEntry, MemberCountOfARoom)
{
    const auto room = [](const char *kind, std::optional<QStringList> members) {
        cloud::ChatRoom r;
        r.id = "r";
        r.kind = QString::fromLatin1(kind);
        r.members = members;
        return r;
    };
    const auto team = [](std::optional<qint64> members) {
        cloud::Team t;
        t.members = members;
        return t;
    };
    const QMap<QString, QString> three{{"a", "А"}, {"b", "Б"}, {"c", "В"}};
    struct Case {
        const char *name;
        cloud::ChatRoom room;
        QMap<QString, QString> names;
        std::optional<cloud::Team> team;
        int count;
    } cases[] = {
        {"direct, whatever its list", room("direct", QStringList{"a", "b", "c"}), three, team(9), 2},
        {"group without a list", room("group", std::nullopt), three, std::nullopt, 0},
        {"group of three", room("group", QStringList{"a", "b", "c"}), {}, std::nullopt, 3},
        {"team with its count", room("team", std::nullopt), three, team(7), 7},
        {"team record without a count", room("team", std::nullopt), three, team(std::nullopt), 3},
        {"no team record", room("team", std::nullopt), {{"a", "А"}, {"b", "Б"}}, std::nullopt, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(callMemberCount(c.room, c.names, c.team), c.count) << c.name;
}

} // namespace
} // namespace dunmar::calls
