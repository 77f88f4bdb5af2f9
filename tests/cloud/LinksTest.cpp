// Deep links, share codes and a bounded fuzz of the link parsers.
#include "cloud/DunmarCloud.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <set>

using namespace dunmar;

namespace {
std::optional<QString> chat(const char *url)
{
    return DunmarCloud::parseChatLink(QUrl(QString::fromUtf8(url)));
}
std::optional<QString> nick(const char *url)
{
    return DunmarCloud::parseNickLink(QUrl(QString::fromUtf8(url)));
}
} // namespace

struct LinkCase {
    const char *url;
    std::optional<QString> code;
};

TEST(Links, ChatLinks)
{
    const LinkCase cases[] = {
        {"dunmar://chat?c=abcd2345efgh", QStringLiteral("ABCD2345EFGH")},
        {"dunmar://chat?c=abcd2345efg", std::nullopt},
        {"dunmar://chat?c=abcd2345efghi", std::nullopt},
        {"dunmar://chat?c=abcd-345efgh", std::nullopt},
        {"dunmar://chat?c&c=abcd2345efgh", std::nullopt},
        {"dunmar://chat/m/ABCD2345EFGH", std::nullopt},
        {"dunmar://chat?x=1&c=abcd2345efgh", QStringLiteral("ABCD2345EFGH")},
        {"https://dunmar.app/m/ABCD2345EFGH", QStringLiteral("ABCD2345EFGH")},
        {"http://www.dunmar.app/m/abcd2345efgh/extra", QStringLiteral("ABCD2345EFGH")},
        {"https://evil.example/m/ABCD2345EFGH", std::nullopt},
        {"https://dunmar.app/m", std::nullopt},
        {"https://dunmar.app/p/ABCD2345EFGH", std::nullopt},
        {"dunmar://chat?c=%D0%B0bcd2345efgh", QStringLiteral("АBCD2345EFGH")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chat(c.url), c.code) << c.url;
}

TEST(Links, NickBoardAndTaskLinks)
{
    EXPECT_EQ(nick("dunmar://u?n=Blue_Fox.7"), QStringLiteral("blue_fox.7"));
    EXPECT_EQ(nick("dunmar://u?n=ab"), std::nullopt);
    EXPECT_EQ(nick("dunmar://u?n=abcdefghijklmnopqrstuvwxy"), std::nullopt);
    EXPECT_EQ(nick("dunmar://u?n=abcdefghijklmnopqrstuvwx"), QStringLiteral("abcdefghijklmnopqrstuvwx"));
    EXPECT_EQ(nick("dunmar://u?n=blue-fox"), std::nullopt);
    EXPECT_EQ(nick("dunmar://u?n=%D0%BBfox"), std::nullopt);
    EXPECT_EQ(nick("https://api.dunmar.app/u/Anna"), QStringLiteral("anna"));
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("dunmar://board?c=abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("https://dunmar.app/p/abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseBoardLink(QUrl("dunmar://board?t=abcd2345efgh")), std::nullopt);
    EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl("dunmar://task?t=abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl("https://dunmar.app/t/abcd2345efgh")), QStringLiteral("ABCD2345EFGH"));
    EXPECT_EQ(DunmarCloud::parseTaskLink(QUrl("dunmar://task?c=abcd2345efgh")), std::nullopt);
}

TEST(Links, NewCodesUseTheAlphabetAndPassTheRule)
{
    std::set<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString code = DunmarCloud::newCode();
        ASSERT_EQ(code.size(), 12);
        for (QChar c : code)
            ASSERT_TRUE(QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").contains(c)) << code.toStdString();
        ASSERT_EQ(DunmarCloud::parseTaskLink(QUrl(QStringLiteral("dunmar://task?t=") + code)), code);
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 500u);
}

// Random links built from the pieces that matter: no crash, and every value
// a parser gives obeys its rule.
TEST(Links, FuzzParsersStayCalm)
{
    QRandomGenerator rng(4242);
    const QStringList schemes{"dunmar", "https", "http", "", "DUNMAR", "ftp"};
    const QStringList hosts{"chat", "u", "board", "task", "dunmar.app", "www.dunmar.app", "api.dunmar.app", "", "x.y"};
    const QStringList names{"c", "n", "t", "C", ""};
    const QString alphabet = QStringLiteral("aZ09_.-/%?&=#@:+ Жж\u0301\U0001F600");
    auto noise = [&] {
        QString s;
        for (int i = 0, n = int(rng.bounded(16)); i < n; ++i)
            s += alphabet.at(int(rng.bounded(alphabet.size())));
        return s;
    };
    for (int round = 0; round < 4000; ++round) {
        QString text = schemes.at(int(rng.bounded(schemes.size()))) + QStringLiteral("://")
            + hosts.at(int(rng.bounded(hosts.size())));
        if (rng.bounded(2))
            text += QLatin1Char('/') + QStringList{"m", "u", "p", "t"}.at(int(rng.bounded(4))) + QLatin1Char('/') + noise();
        if (rng.bounded(2))
            text += QLatin1Char('?') + names.at(int(rng.bounded(names.size()))) + QLatin1Char('=') + noise();
        if (rng.bounded(4) == 0)
            text = noise();
        const QUrl url(text);
        for (auto parse : {DunmarCloud::parseChatLink, DunmarCloud::parseBoardLink, DunmarCloud::parseTaskLink})
            if (const auto code = parse(url)) {
                ASSERT_EQ(code->toUcs4().size(), 12) << text.toStdString();
                ASSERT_EQ(*code, code->toUpper());
            }
        if (const auto n = DunmarCloud::parseNickLink(url)) {
            ASSERT_GE(n->size(), 3);
            ASSERT_LE(n->size(), 24);
            ASSERT_EQ(*n, n->toLower());
        }
    }
}
