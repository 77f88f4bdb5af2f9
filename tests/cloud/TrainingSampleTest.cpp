// The anonymising of training samples and their kinds.
#include "cloud/TrainingSample.h"

#include "support/RandomInput.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::training;

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(TrainingScrub, TakesOutWhatReachesAPerson)
{
    struct Case {
        const char *text, *expected;
        QStringList known;
    };
    const Case cases[] = {
        // Dates and clock times survive the number replacements, the phone does not.
        {"Позвоните мне на +7 (912) 345-67-89 до 2026-10-12 14:30", "Позвоните мне на [телефон] до 2026-10-12 14:30", {}},
        {"сверка 2026-10-12T09:30:15, в 9:30 и в 12:45", "сверка 2026-10-12T09:30:15, в 9:30 и в 12:45", {}},
        {"пишите на ivan.petrov+work@mail.ru сразу", "пишите на [почта] сразу", {}},
        {"см. https://example.com/a?b=1 и www.site.ru/x тоже", "см. [ссылка] и [ссылка] тоже", {}},
        {"звонок 8 912 345 67 89 вечером", "звонок [телефон] вечером", {}},
        {"номер +44 20 7946 0958 ждёт", "номер [номер] ждёт", {}},
        {"код 123456, а 1234 остаётся", "код [номер], а 1234 остаётся", {}},
        // Known names with their case endings; short names and words are skipped.
        {"передайте Ивану, что Петровой звонили", "передайте Человек 1, что Человек 1 звонили", {u("Иван Петров")}},
        {"позвал Ян Ли, и ян пришёл", "позвал Человек 1, и ян пришёл", {u("Ян Ли")}},
        {"спроси ли он готов", "спроси ли он готов", {u("Ли")}},
        // Aliases are made in list order even for names the text lacks.
        {"ответила Мария Котова", "ответила Человек 2", {u("Олег"), u("Мария Котова")}},
        // The tagger's names and companies.
        {"договор с ООО «Ромашка» прислал Пётр Сидоров", "договор с ООО Компания 1 прислал Человек 1", {}},
        {"", "", {}},
    };
    for (const Case &c : cases) {
        Aliases aliases;
        EXPECT_EQ(scrub(u(c.text), aliases, c.known).toStdString(), std::string(c.expected)) << c.text;
    }
}

TEST(TrainingScrub, OneSampleSharesItsAliases)
{
    Aliases aliases;
    const QStringList known{u("Сергей Орлов")};
    // "Сергею" is not "Сергей" with an ending: the tagger takes it, after the others.
    EXPECT_EQ(scrub(u("пусть Орлову ответит Анна Белова"), aliases, known), u("пусть Человек 1 ответит Человек 2"));
    EXPECT_EQ(scrub(u("и Сергею тоже"), aliases, known), u("и Человек 3 тоже"));
    EXPECT_EQ(scrub(u("готово, передал Анна Белова и Орлову"), aliases, known),
              u("готово, передал Человек 2 и Человек 1"));
    Aliases next;
    EXPECT_EQ(scrub(u("ответит Анна Белова"), next, {}), u("ответит Человек 1")); // numbering starts again
}

TEST(TrainingScrub, KindsInBothLanguages)
{
    struct Case {
        const char *system;
        bool english;
        const char *kind;
    };
    const Case cases[] = {
        {"Ты — помощник Дунмара.", false, "assistant"},
        {"Составь план совещания", false, "meeting-plan"},
        {"Составь план задач", false, "tasks"},
        {"Сделай сводку дня", false, "summary"},
        {"Подведи итоги", false, "summary"},
        {"Напиши письмо", false, "letter"},
        {"Просто план", false, "other"},
        {"You are the assistant of Dunmar", false, "other"},
        {"You are the assistant of Dunmar", true, "assistant"},
        {"Plan the meeting", true, "meeting-plan"},
        {"Plan the day", true, "other"},
        {"List the tasks", true, "tasks"},
        {"Write a recap", true, "summary"},
        {"The outcome", true, "summary"},
        {"Draft an email", true, "letter"},
        {"Напиши письмо about tasks", true, "letter"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sampleKind(u(c.system), c.english).toStdString(), std::string(c.kind)) << c.system;
}

TEST(TrainingScrub, RandomSamplesDecodeOnlyWhole)
{
    const Sample valid{u("tasks"), u("система"), u("вопрос"), u("ответ")};
    ASSERT_EQ(Sample::fromJson(valid.toJson()), valid);
    test::Mutator mutator(20261009);
    test::ReachCount reach;
    for (int i = 0; i < 400; ++i) {
        const QJsonValue damaged = mutator.mutate(valid.toJson());
        const auto sample = damaged.isObject() ? Sample::fromJson(damaged.toObject()) : std::nullopt;
        reach.count(sample.has_value());
        if (!sample)
            continue;
        // What decodes has exactly the four texts and comes back the same.
        EXPECT_EQ(damaged.toObject().size(), 4);
        EXPECT_EQ(Sample::fromJson(sample->toJson()), sample);
        Aliases aliases;
        const QString scrubbed = scrub(sample->input + mutator.hostileString(), aliases, {sample->output});
        EXPECT_FALSE(scrubbed.contains(QChar(0xE000)));
    }
    EXPECT_TRUE(reach.atLeast(15)) << reach.reached << " of " << reach.tried;
}
