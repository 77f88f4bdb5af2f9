#include "assistant/VoiceCommand.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QStringList us(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out.append(u(s));
    return out;
}

TEST(Names, KnownNameMatch)
{
    const QStringList known = us({"Мария Соколова", "Борис"});
    EXPECT_EQ(VoiceCommand::matchKnownName(u("Марией"), known), u("Мария Соколова"));
    EXPECT_EQ(VoiceCommand::matchKnownName(u("Борисом"), known), u("Борис"));
    EXPECT_FALSE(VoiceCommand::matchKnownName(u("Ян"), known));
    EXPECT_FALSE(VoiceCommand::matchKnownName(u("Иваном"), us({"Иван Петров", "Иван Сидоров"})));
    EXPECT_EQ(VoiceCommand::matchKnownName(u("Иваном"), us({"Иван Петров", "иван петров"})), u("Иван Петров"));
}

TEST(Names, InstrumentalAndDative)
{
    const std::pair<const char *, const char *> instrumental[] = {
        {"Петей", "Петя"}, {"Игорем", "Игорь"}, {"Сашей", "Саша"}, {"Иваном", "Иван"}, {"Ольгой", "Ольга"},
        {"Натальей", "Наталья"}, {"Сергеем", "Сергей"}, {"Дмитрием", "Дмитрий"}, {"Марией", "Мария"},
        {"Ией", "Ией"}};
    for (const auto &[in, out] : instrumental)
        EXPECT_EQ(VoiceCommand::nominativeFromInstrumental(u(in), {}), u(out)) << in;
    EXPECT_EQ(VoiceCommand::nominativeFromInstrumental(u("Иваном"), us({"Иван Петров", "Иван Сидоров"})), u("Иван"));
    const std::pair<const char *, const char *> dative[] = {
        {"Ивану", "Иван"}, {"Маше", "Маша"}, {"Игорю", "Игорь"}, {"Дмитрию", "Дмитрий"}, {"Марии", "Мария"},
        {"Сергею", "Сергей"}, {"Николаю", "Николай"}, {"Вере", "Вера"}};
    for (const auto &[in, out] : dative)
        EXPECT_EQ(VoiceCommand::nominativeFromDative(u(in), {}), u(out)) << in;
}

TEST(Names, EnglishParticipants)
{
    auto p = VoiceCommand::englishParticipants(u("schedule a meeting with John, Mary and Bob tomorrow"), {});
    EXPECT_EQ(p.spoken, us({"John", "Mary", "Bob"}));
    EXPECT_EQ(p.names, us({"John", "Mary", "Bob"}));
    EXPECT_TRUE(VoiceCommand::englishParticipants(u("a call with the team"), {}).names.isEmpty());
    EXPECT_TRUE(VoiceCommand::englishParticipants(u("lunch with me"), {}).names.isEmpty());
    p = VoiceCommand::englishParticipants(u("with john and mary"), {});
    EXPECT_EQ(p.spoken, us({"John"}));
    p = VoiceCommand::englishParticipants(u("with Anna"), us({"Anna Berg"}));
    EXPECT_EQ(p.names, us({"Anna Berg"}));
    EXPECT_EQ(p.spoken, us({"Anna"}));
}

TEST(Names, RussianParticipants)
{
    auto p = VoiceCommand::russianParticipants(u("встреча с Петей и Машей завтра"), {});
    EXPECT_EQ(p.names, us({"Петя", "Маша"}));
    EXPECT_EQ(p.spoken, us({"Петей", "Машей"}));
    EXPECT_EQ(VoiceCommand::russianParticipants(u("созвон со Стасом"), {}).names, us({"Стас"}));
    EXPECT_TRUE(VoiceCommand::russianParticipants(u("в 9 утра с ним"), {}).names.isEmpty());
}

TEST(Names, MeetingTitles)
{
    EXPECT_EQ(VoiceCommand::russianMeetingTitle(us({"Стасом"})), u("Встреча со Стасом"));
    EXPECT_EQ(VoiceCommand::russianMeetingTitle(us({"Сашей"})), u("Встреча с Сашей"));
    EXPECT_EQ(VoiceCommand::russianMeetingTitle(us({"Жданом"})), u("Встреча со Жданом"));
    EXPECT_EQ(VoiceCommand::russianMeetingTitle(us({"Петей", "Машей"})), u("Встреча с Петей и Машей"));
}

} // namespace

namespace {

// A spoken name of three letters is matched whole; one of four by its first
// three, a longer one by its first four; a known name that differs in length
// by four letters or more is no match.
TEST(Names, KnownNameEdges)
{
    const struct {
        const char *spoken;
        QStringList known;
        std::optional<QString> name;
    } cases[] = {
        {"Ян", us({"Яна"}), std::nullopt},
        {"Яна", us({"Яна"}), u("Яна")},
        {"Анне", us({"Анна"}), u("Анна")},
        {"Марии", us({"Мария", "Марат"}), u("Мария")},
        {"Иванову", us({"Иван"}), u("Иван")},
        {"Ивановым", us({"Иван"}), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceCommand::matchKnownName(u(c.spoken), c.known), c.name) << c.spoken;
}

// An ending comes off only when at least two letters stay before it.
TEST(Names, EndingsLeaveTwoLettersAtLeast)
{
    const std::pair<const char *, const char *> instrumental[] = {{"Олей", "Оля"}, {"Ией", "Ией"}, {"Яном", "Ян"}, {"Дом", "Дом"}};
    for (const auto &[in, out] : instrumental)
        EXPECT_EQ(VoiceCommand::nominativeFromInstrumental(u(in), {}), u(out)) << in;
    const std::pair<const char *, const char *> dative[] = {{"Яну", "Ян"}, {"Шу", "Шу"}};
    for (const auto &[in, out] : dative)
        EXPECT_EQ(VoiceCommand::nominativeFromDative(u(in), {}), u(out)) << in;
}

} // namespace
