#include "PeopleTestSupport.h"

#include "people/DossierLook.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(DossierLookTest, Status)
{
    struct Case {
        std::optional<QString> account, nick, cached;
        bool compact;
        bool linked;
        QString text;
        std::optional<QString> shownNick;
    };
    const QList<Case> cases = {
        {"acc-1", "own", "cached", true, true, "в Дунмаре", "own"},
        {"acc-1", std::nullopt, "cached", false, true, "в Дунмаре", "cached"},
        {"acc-1", std::nullopt, "", true, true, "в Дунмаре", std::nullopt},
        {"acc-1", std::nullopt, std::nullopt, true, true, "в Дунмаре", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, true, false, "не в Дунмаре", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, false, false, "не в Дунмаре · пригласить", std::nullopt},
        {"", "nick", std::nullopt, true, false, "не в Дунмаре", std::nullopt},
    };
    for (const Case &c : cases) {
        Person p = test::person("A");
        p.account = c.account;
        p.nick = c.nick;
        const auto s = DossierLook::status(p, c.compact, c.cached);
        EXPECT_EQ(s.linked, c.linked);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.nick, c.shownNick);
        EXPECT_DOUBLE_EQ(s.fontSize, c.compact ? 11.5 : 12.5);
    }
}

TEST(DossierLookTest, AvatarMarks)
{
    ScopedVirtualClock clock;
    clock->setNow(test::at(2026, 6, 10, 12));
    Person p = test::person("   ");
    p.followUp = test::at(2026, 6, 9);
    auto a = DossierLook::avatar(p, 60);
    EXPECT_FALSE(a.accountAvatar);
    EXPECT_FALSE(a.appBadge);
    EXPECT_TRUE(a.dueDot);
    EXPECT_EQ(a.monogram, QStringLiteral("?"));
    EXPECT_DOUBLE_EQ(a.dotSize, 14.4);
    EXPECT_DOUBLE_EQ(a.badgeSize, 19.2);
    EXPECT_DOUBLE_EQ(a.badgeShift, 2.4);
    EXPECT_DOUBLE_EQ(a.monogramFontSize, 21.6);

    p.account = QString(); // an empty account still draws the account avatar
    p.followUp = test::at(2026, 6, 11);
    a = DossierLook::avatar(p, 48);
    EXPECT_TRUE(a.accountAvatar);
    EXPECT_TRUE(a.appBadge);
    EXPECT_FALSE(a.dueDot);
    EXPECT_TRUE(a.monogram.isEmpty());
}

TEST(DossierLookTest, ContactRow)
{
    using C = Person::AttachedContact;
    EXPECT_EQ(DossierLook::contactRow(C{}).title, QStringLiteral("Контакт"));
    EXPECT_TRUE(DossierLook::contactRow(C{}).details.isEmpty());
    EXPECT_EQ(DossierLook::contactRow(C{"Анна", "79161234567", "a@x.org"}).details,
              QStringLiteral("+7 916 123-45-67 · a@x.org"));
    EXPECT_TRUE(DossierLook::contactRow(C{"Анна", std::nullopt, QString()}).details.isEmpty());
    EXPECT_EQ(DossierLook::contactRow(C{"Анна", "442079460018", std::nullopt}).details, QStringLiteral("+442079460018"));
}
