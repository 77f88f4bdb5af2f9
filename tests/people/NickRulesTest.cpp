#include "PeopleTestSupport.h"

#include "people/NickRules.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {
const QString lengthMessage = QStringLiteral("Ник — от 3 до 24 знаков");
const QString charsMessage = QStringLiteral("Только латиница, цифры, _ и .");
const QString dotsMessage = QStringLiteral("Точка — не в начале, не в конце и не две подряд");
} // namespace

TEST(NickRulesTest, Normalize)
{
    EXPECT_EQ(normalizeNick(QStringLiteral(" \n@Ivan_Petrov\t\n")), QStringLiteral("ivan_petrov"));
    EXPECT_EQ(normalizeNick(QStringLiteral("@@anna")), QStringLiteral("@anna"));
    EXPECT_EQ(normalizeNick(QStringLiteral("\u2003anna\u2028")), QStringLiteral("anna"));
}

TEST(NickRulesTest, Validate)
{
    const QList<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("@@anna"), charsMessage},
        {QStringLiteral("ab"), lengthMessage},
        {QStringLiteral("@ab"), lengthMessage},
        {QString(24, QLatin1Char('a')), std::nullopt},
        {QString(25, QLatin1Char('a')), lengthMessage},
        {QStringLiteral("иваня"), charsMessage},
        {QString(25, QChar(0x0438)), lengthMessage}, // the length rule comes first
        {QStringLiteral("a.b.c"), std::nullopt},
        {QStringLiteral("ivan_99"), std::nullopt},
        {QStringLiteral(".ivan"), dotsMessage},
        {QStringLiteral("ivan."), dotsMessage},
        {QStringLiteral("iv..an"), dotsMessage},
        {QStringLiteral("iv-an"), charsMessage},
        {QStringLiteral("iv an"), charsMessage},
        {QStringLiteral("IVAN"), std::nullopt},
    };
    for (const auto &[in, message] : cases)
        EXPECT_EQ(validateNick(in), message) << in.toStdString();
}

TEST(NickRulesTest, FeaturesAndAccountIds)
{
    EXPECT_FALSE(nicksAvailable(std::nullopt));
    EXPECT_FALSE(nicksAvailable(QMap<QString, bool>{{"push", true}}));
    EXPECT_FALSE(nicksAvailable(QMap<QString, bool>{{"nick", false}}));
    EXPECT_TRUE(nicksAvailable(QMap<QString, bool>{{"nick", true}}));

    for (const char *good : {"acc-1", "A1b2_C3", "7"})
        EXPECT_TRUE(isAccountId(QString::fromUtf8(good))) << good;
    for (const QString &bad : {QString(), QStringLiteral("-acc"), QStringLiteral("acc 1"), QStringLiteral("../x"),
                               QStringLiteral("аккаунт"), QStringLiteral("acc\n"), QString(65, QLatin1Char('a'))})
        EXPECT_FALSE(isAccountId(bad)) << bad.toStdString();
    EXPECT_TRUE(isAccountId(QString(64, QLatin1Char('a'))));
}

TEST(NickRulesTest, ChatTarget)
{
    Person p = test::person(QStringLiteral("Анна"));
    EXPECT_FALSE(chatTargetFor(p));
    p.account = QStringLiteral("acc-2");
    p.nick = QStringLiteral("anna");
    EXPECT_EQ(chatTargetFor(p), (ChatTarget{"acc-2", QStringLiteral("Анна"), QStringLiteral("anna")}));
}

TEST(NickRulesTest, KnownAccounts)
{
    auto room = [](const char *account, const char *title, const char *kind = "direct") {
        cloud::ChatRoom r;
        r.id = QStringLiteral("r-") + QString::fromUtf8(account);
        r.title = QString::fromUtf8(title);
        r.kind = QString::fromUtf8(kind);
        r.account = QString::fromUtf8(account);
        return r;
    };
    auto member = [](const char *id, const char *name, bool me = false) {
        cloud::Member m;
        m.id = QString::fromUtf8(id);
        m.name = QString::fromUtf8(name);
        m.me = me;
        return m;
    };
    const QList<cloud::ChatRoom> rooms = {room("g1", "Группа", "group"), room("me", "Я сам"), room("b", "борис"),
                                          room("a", "Анна")};
    const QList<cloud::Member> members = {member("b", "Борис Командный"), member("me", "Я"), member("x", "Себя", true),
                                          member("c", "АННА")};
    const QList<KnownAccount> known = knownAccounts(QStringLiteral("me"), rooms, members);
    // Equal names in one case keep the order they were appended in.
    EXPECT_EQ(known, (QList<KnownAccount>{{"a", "Анна"}, {"c", "АННА"}, {"b", "борис"}}));
    // Without an own account, the member flagged as the user is still left out.
    EXPECT_EQ(knownAccounts(std::nullopt, {}, members).size(), 3);
    EXPECT_TRUE(knownAccounts(std::nullopt, {}, {}).isEmpty());
}
