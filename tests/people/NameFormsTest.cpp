#include "people/NameForms.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The genitive that "у" and "от" take, by the endings of the name's words.
TEST(NameForms, GenitiveOfKnownEndings)
{
    const std::pair<const char *, const char *> rows[] = {
        {"Марина", "Марины"},
        {"Ольга", "Ольги"},
        {"Маша", "Маши"},
        {"Никита", "Никиты"},
        {"Мария", "Марии"},
        {"Илья", "Ильи"},
        {"Олег", "Олега"},
        {"Семён", "Семёна"},
        {"Сергей", "Сергея"},
        {"Дмитрий", "Дмитрия"},
        {"Павел", "Павла"},
        {"Лев", "Льва"},
        {"Пётр", "Петра"},
        {"Олег Петров", "Олега Петрова"},
        {"Марина Петрова", "Марины Петровой"},
        {"Анна Ковальская", "Анны Ковальской"},
        {"Юрий Жуковский", "Юрия Жуковского"},
        {"Анна Сергеевна", "Анны Сергеевны"},
        {"Иван Петрович Сидоров", "Ивана Петровича Сидорова"},
        {"  марина  ", "марины"},
    };
    for (const auto &[name, genitive] : rows)
        EXPECT_EQ(genitiveName(u(name)), u(genitive)) << name;
}

// Where the endings do not tell the form, there is none.
TEST(NameForms, NoGenitiveWhereTheEndingsDoNotTell)
{
    for (const char *name : {"", "А", "Игорь", "Любовь", "Нелли", "John", "Марина Smith", "Анна-Мария",
                             // the surname's gender against the first name's
                             "Карин Петрова", "Анна Бабич", "Никита Петров", "Олег Петрова",
                             // a surname of no Russian pattern, too many words
                             "Олег Шмидт", "Анна Мария Петровна Сидорова"})
        EXPECT_EQ(genitiveName(u(name)), std::nullopt) << name;
}

// A phrase takes the genitive where it is known, else is rebuilt with the name as it is.
TEST(NameForms, PhrasesTakeTheCaseOrStandTheNameAlone)
{
    struct Row {
        const char *name;
        const char *phrase;
    };
    const Row rows[] = {
        {"Марина", "Проверить у Марины: Сдать отчёт"},
        {"Олег Петров", "Проверить у Олега Петрова: Сдать отчёт"},
        {"Игорь", "Проверить: Игорь — Сдать отчёт"},
        {"John", "Проверить: John — Сдать отчёт"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(phraseWithGenitive("Проверить у %1: %2", "Проверить: %1 — %2", u(row.name), u("Сдать отчёт")), u(row.phrase))
            << row.name;
    EXPECT_EQ(phraseWithGenitive("от %1", "Отправитель: %1", u("Мария")), u("от Марии"));
    EXPECT_EQ(phraseWithGenitive("от %1", "Отправитель: %1", u("Нелли")), u("Отправитель: Нелли"));
    // A name that looks like a placeholder stays a name.
    EXPECT_EQ(phraseWithGenitive("Проверить у %1: %2", "Проверить: %1 — %2", u("%2"), u("Отчёт")), u("Проверить: %2 — Отчёт"));
}
