#include "PeopleTestSupport.h"

#include "people/NameRules.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(NameRulesTest, NormalizeName)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("Пётр-Иванов, 2"), QStringLiteral("петр иванов")},
        {QStringLiteral("  ЁЛКА  "), QStringLiteral("елка")},
        {QStringLiteral("123 !?"), QString()},
        {QString(), QString()},
        {QStringLiteral("Anna.Maria"), QStringLiteral("anna maria")},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizeName(in), out) << in.toStdString();
}

TEST(NameRulesTest, NamesMatch)
{
    struct Case {
        const char *a, *b;
        bool match;
    };
    const Case cases[] = {
        {"Иван", "Ивану", true},
        {"Дмитрий", "Дмитрия", true},
        {"Алёна", "Алены", true},
        {"Иван", "Иванов", false},   // consonant ending
        {"Саша", "Сашенька", false}, // ending of five
        {"Маша", "Маши", true},
        {"Маши", "Маша", false},     // equal length: the first is the stem
        {"Ян", "ян", true},
        {"Ян", "Яна", false},        // stem of two letters
        {"Я", "Я", false},
        {"Иван Петров", "Ивана", true},
        {"", "Иван", false},
        {"Ивана", "Иван Петров", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesMatch(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.match) << c.a << " / " << c.b;
}

TEST(NameRulesTest, EventMentions)
{
    struct Case {
        const char *title;
        QStringList people;
        const char *name;
        bool mentions;
    };
    const QList<Case> cases = {
        {"Встреча", {QStringLiteral("Иван Петров")}, "Иван", true},
        {"Созвон с Иваном", {}, "Иван Сидоров", true},
        {"Обед с Ивановым", {}, "Иван", false},
        {"Ян и кофе", {}, "Ян", false}, // title words under three letters are skipped
        {"Планёрка", {QStringLiteral("Мария")}, "Иван", false},
        {"Звонок Алёне", {}, "Алена", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eventMentions(QString::fromUtf8(c.title), c.people, QString::fromUtf8(c.name)), c.mentions) << c.title;
}

TEST(NameRulesTest, TrimsHorizontalSpaceOnly)
{
    EXPECT_EQ(trimHorizontal(QStringLiteral("\t\u00a0 Анна \u2003")), QStringLiteral("Анна"));
    EXPECT_EQ(trimHorizontal(QStringLiteral("\nАнна\n")), QStringLiteral("\nАнна\n"));
}
