#include "chat/ChatListRules.h"
#include "chat/ChatSearch.h"
#include "people/NameRules.h"

#include <gtest/gtest.h>

#include <random>

namespace dunmar {
namespace {

// Room lists as a back end might send them: any kind, any field absent,
// titles of mixed scripts, spaces, punctuation and emoji.
class RoomMaker
{
public:
    explicit RoomMaker(unsigned seed) : m_rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool coin() { return pick(2) == 0; }

    QString text()
    {
        static const QStringList parts{"Борис", "ёлка", "Ё", "смета", "Team", " ", "\t", "-", "2", "😀", "!", "",
                                       "\n", "Иван", "общ"};
        QString out;
        for (int i = pick(5); i > 0; --i)
            out += parts[pick(int(parts.size()))];
        return out;
    }

    cloud::ChatRoom room(int i)
    {
        static const QStringList kinds{"direct", "group", "team", "", "other"};
        cloud::ChatRoom r;
        r.id = QStringLiteral("r%1").arg(i);
        r.title = text();
        r.kind = kinds[pick(int(kinds.size()))];
        if (coin())
            r.lastText = text();
        if (coin())
            r.lastAt = QDateTime(QDate(2026, 12, 1 + pick(20)), QTime(pick(24), pick(60)), QTimeZone::utc());
        if (coin())
            r.lastSender = coin() ? QStringLiteral("me") : QStringLiteral("a%1").arg(pick(4));
        if (coin())
            r.account = QStringLiteral("a%1").arg(pick(4));
        if (coin()) {
            QStringList members;
            for (int k = pick(4); k > 0; --k)
                members << QStringLiteral("a%1").arg(pick(6));
            r.members = members;
        }
        if (pick(5) == 0)
            r.lastRef = QStringLiteral("deleted");
        return r;
    }

private:
    std::mt19937 m_rng;
};

TEST(ChatListRandom, OrderFiltersAndSearchKeepTheirPromises)
{
    RoomMaker make(4317);
    const QMap<QString, QString> names{{"a0", "Борис"}, {"a1", "Вера Ёлкина"}, {"a2", ""}, {"a3", "Team 2"}};
    const auto blocked = [](const QString &account) { return account == QLatin1String("a3"); };
    int checked = 0;
    for (int n = 0; n < 400; ++n) {
        QList<cloud::ChatRoom> rooms;
        for (int i = make.pick(12); i > 0; --i)
            rooms << make.room(i);
        const QList<cloud::ChatRoom> sorted = sortedRooms(rooms);
        ASSERT_EQ(sorted.size(), rooms.size());
        for (qsizetype i = 1; i < sorted.size(); ++i)
            ASSERT_FALSE(roomOrder(sorted[i], sorted[i - 1])) << n;
        for (const cloud::ChatRoom &r : rooms)
            ASSERT_EQ(sorted.count(r), rooms.count(r));

        const QString query = make.text();
        const ChatFilter filter = chatFilters[make.pick(3)];
        const QList<cloud::ChatRoom> shown = visibleRooms(sorted, filter, query, names, blocked);
        // The shown rooms keep the list's order and hide every blocked direct room.
        qsizetype at = 0;
        for (const cloud::ChatRoom &r : shown) {
            while (at < sorted.size() && !(sorted[at] == r))
                ++at;
            ASSERT_LT(at, sorted.size()) << n;
            ++at;
            ASSERT_FALSE(r.kind == QLatin1String("direct") && r.account && blocked(*r.account));
        }
        // A query without a letter or digit is either no search or matches every room.
        if (chatSearchForm(query).isEmpty() && isChatSearch(query)) {
            for (const cloud::ChatRoom &r : sorted)
                ASSERT_TRUE(chatRoomMatchesQuery(query, r, names));
        }
        for (const cloud::ChatRoom &r : shown) {
            ASSERT_FALSE(roomPreviewLine(r, QStringLiteral("me")).isEmpty());
            if (r.kind == QLatin1String("team")) {
                ASSERT_TRUE(roomTitleLine(r).startsWith(QStringLiteral("Общий · ")));
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 400);
}

// The search rule word for word, without the index's shortcut: a name holds
// the query, or agrees with it, or one of its words does.
bool matchesByTheRule(const QString &query, const QStringList &names)
{
    const QString q = chatSearchForm(query);
    if (q.isEmpty())
        return true;
    for (const QString &name : names) {
        const QString form = chatSearchForm(name);
        if (form.contains(q) || namesMatch(query, name))
            return true;
        for (const QString &word : form.split(u' ', Qt::SkipEmptyParts))
            if (namesMatch(query, word))
                return true;
    }
    return false;
}

TEST(ChatListRandom, TheSearchIndexAgreesWithTheRule)
{
    std::mt19937 rng(9021);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static const QStringList words{"Иван", "Ивану", "Ивановна", "иванов", "Ёлка", "елкой", "Бор", "Борис", "Бориса",
                                   "Ира", "ир", "Ия", "2", "Team", "ёж", "Ежи", "Маша", "Маше", "-", "!"};
    auto phrase = [&] {
        QString out;
        for (int i = 1 + pick(3); i > 0; --i)
            out += (pick(3) == 0 ? QStringLiteral(" ") : QString()) + words[pick(int(words.size()))];
        return out;
    };
    int checked = 0, matched = 0;
    for (int n = 0; n < 3000; ++n) {
        cloud::ChatRoom room;
        room.title = phrase();
        room.kind = pick(3) == 0 ? QStringLiteral("team") : QStringLiteral("group");
        QMap<QString, QString> names;
        QStringList members;
        for (int i = pick(3); i > 0; --i) {
            members << QStringLiteral("a%1").arg(i);
            names.insert(QStringLiteral("a%1").arg(i), phrase());
        }
        room.members = members;
        const QString query = phrase();
        const bool expected = matchesByTheRule(query, chatRoomSearchNames(room, names));
        ASSERT_EQ(chatNamesMatchQuery(chatQueryOf(query), chatSearchNamesOf(room, names)), expected)
            << query.toStdString() << " / " << room.title.toStdString();
        ASSERT_EQ(chatRoomMatchesQuery(query, room, names), expected);
        matched += expected ? 1 : 0;
        ++checked;
    }
    EXPECT_EQ(checked, 3000);
    // Both answers come up often enough to tell.
    EXPECT_GT(matched, 300);
    EXPECT_LT(matched, 2700);
}

} // namespace
} // namespace dunmar
