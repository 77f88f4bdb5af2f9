#include "assistant/VoiceCommand.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

struct TextCase {
    const char *in;
    const char *out;
};

TEST(Extractors, RussianTimeInDigits)
{
    const TextCase cases[] = {
        {"Напомни двадцать первого в пять вечера!", "Напомни 21-го в 5 вечера"},
        {"созвон в полдень", "созвон в 12"},
        {"встреча в час дня", "встреча в 13"},
        {"звонок в час ночи", "звонок в 1"},
        {"будь к 7 45", "будь к 7:45"},
        {"в 10 30 созвон", "в 10:30 созвон"},
        {"в 9 часов 15 минут", "в 9:15"},
        {"в 9 часов 5 минут", "в 9:5"},
        {"в 10 часов двадцать одну минуту", "в 10:21"},
        {"в десять часов двадцать одна минута", "в 10:21"},
        {"к 9 часам тридцать пять минут", "к 9 часам 35 минут"},
        {"в 9 часов тридцать пять минут", "в 9:35"},
        {"в 9 часов сорок одну минуту", "в 9 часов сорок одну минуту"},
        {"купить двадцать одну булку", "купить двадцать одну булку"},
        {"на 5 го", "на 5-го"},
        {"на 5 е", "на 5-е"},
        {"В ПЯТЬ", "в 5"},
        {"в пять часов вечера", "в 5 часов вечера"},
        {"двадцать четвёртого", "24-го"},
        {"двадцать четвертого", "24-го"},
        {"тридцать первого", "31-го"},
        {"тридцать второго", "тридцать 2-го"},
        {"   много   пробелов\n", "много пробелов"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceCommand::normalizeRussianTime(u(c.in)), u(c.out)) << c.in;
}

TEST(Extractors, EnglishTimeInDigits)
{
    const TextCase cases[] = {
        {"meet at five fifteen p.m.", "meet at 5:15 pm"},
        {"quarter to 1", "12:45"},
        {"quarter to 6", "5:45"},
        {"half past 7", "7:30"},
        {"quarter past 9", "9:15"},
        {"7 o'clock in the evening", "7:00 pm"},
        {"at noon", "at 12:00"},
        {"noon", "at 12:00"},
        {"at midnight", "at 0:00"},
        {"on the twenty-first of march", "on the 21st of march"},
        {"second of may", "2nd of may"},
        {"march third", "march 3rd"},
        {"two hours", "2 hours"},
        {"at 9 oh five", "at 9:05"},
        {"at 10 30", "at 10:30"},
        {"8 in the morning", "8 am"},
        {"11 at night", "11 pm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceCommand::normalizeEnglishTime(u(c.in)), u(c.out)) << c.in;
}

TEST(Extractors, EnglishOrdinal)
{
    const std::pair<int, const char *> cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"},
                                                  {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                  {22, "22nd"}, {111, "111th"}};
    for (const auto &[n, text] : cases)
        EXPECT_EQ(VoiceCommand::englishOrdinal(n), u(text));
}

TEST(Extractors, LanguageTest)
{
    EXPECT_TRUE(VoiceCommand::looksEnglish(u("call mom")));
    EXPECT_FALSE(VoiceCommand::looksEnglish(u("позвонить маме")));
    EXPECT_FALSE(VoiceCommand::looksEnglish(u("ab вы")));  // as many of each
    EXPECT_FALSE(VoiceCommand::looksEnglish(u("12:30 !?")));
    EXPECT_FALSE(VoiceCommand::looksEnglish(u("")));
    EXPECT_TRUE(VoiceCommand::looksEnglish(u("zoom с")));
}

TEST(Extractors, LeadTimes)
{
    const std::pair<const char *, std::optional<qint64>> english[] = {
        {"an hour before", 60}, {"15 min before", 15}, {"3 days ahead", 4320}, {"1.5 hours before", 90},
        {"half an hour prior", 30}, {"two hours earlier", 120}, {"remind me at 5", std::nullopt},
    };
    for (const auto &[text, minutes] : english)
        EXPECT_EQ(VoiceCommand::englishLeadMinutes(u(text)), minutes) << text;
    const std::pair<const char *, std::optional<qint64>> russian[] = {
        {"за полчаса", 30}, {"за полтора часа", 90}, {"за 15 минут", 15}, {"за два дня", 2880},
        {"за 2", 120}, {"за час", 60}, {"за сутки", std::nullopt}, {"за 1 сутки", 1440}, {"завтра", std::nullopt},
    };
    for (const auto &[text, minutes] : russian)
        EXPECT_EQ(VoiceCommand::russianLeadMinutes(u(text)), minutes) << text;
    // A count too long for any integer is held at the largest one, so that the
    // limits of the commands catch it instead of reading it as one.
    const auto huge = VoiceCommand::russianLeadMinutes(u("за 123456789012345678901234567890 минут"));
    ASSERT_TRUE(huge);
    EXPECT_GT(*huge, 43200);
}

TEST(Extractors, ClockTime)
{
    using T = VoiceCommand::ClockTime;
    EXPECT_EQ(VoiceCommand::parseClockTime(u("9:05")), (T{9, 5}));
    EXPECT_EQ(VoiceCommand::parseClockTime(u(" 9 : 05 ")), (T{9, 5}));
    EXPECT_EQ(VoiceCommand::parseClockTime(u("9:5")), (T{9, 5}));
    EXPECT_EQ(VoiceCommand::parseClockTime(u("0:00")), (T{0, 0}));
    for (const char *bad : {"24:00", "9:60", "9", "9:05:00", "-1:30", "9:05 pm", ""})
        EXPECT_FALSE(VoiceCommand::parseClockTime(u(bad))) << bad;
}

TEST(Extractors, DescribeWhen)
{
    EXPECT_EQ(VoiceCommand::describeWhen(u("Позвонить маме"), std::nullopt, std::nullopt), u("Позвонить маме"));
    EXPECT_EQ(VoiceCommand::describeWhen(u("Позвонить маме"), QDate(2026, 3, 5), std::nullopt), u("Позвонить маме 5 марта"));
    EXPECT_EQ(VoiceCommand::describeWhen(u("Позвонить"), std::nullopt, VoiceCommand::ClockTime{14, 30}), u("Позвонить в 14:30"));
    EXPECT_EQ(VoiceCommand::describeWhen(u("Отчёт"), QDate(2026, 12, 31), VoiceCommand::ClockTime{9, 5}), u("Отчёт 31 декабря в 9:05"));
}

TEST(Extractors, ReorderReminderText)
{
    EXPECT_EQ(VoiceCommand::reorderReminderText(u("tomorrow at 5 to call mom")), u("Call mom tomorrow at 5"));
    EXPECT_EQ(VoiceCommand::reorderReminderText(u("asap to send the report")), u("asap to send the report"));
    EXPECT_EQ(VoiceCommand::reorderReminderText(u("call mom")), u("call mom"));
}

TEST(Extractors, TopicTests)
{
    EXPECT_TRUE(VoiceCommand::asksAboutMeetingsOnly(u("какие встречи завтра")));
    EXPECT_FALSE(VoiceCommand::asksAboutMeetingsOnly(u("какие встречи и задачи завтра")));
    EXPECT_FALSE(VoiceCommand::asksAboutMeetingsOnly(u("назначь встречу")));
    EXPECT_FALSE(VoiceCommand::asksAboutMeetingsOnly(u("Встречи завтра")));
    EXPECT_TRUE(VoiceCommand::asksAboutMeetingsOnly(u("any meetings today")));
    EXPECT_FALSE(VoiceCommand::asksAboutMeetingsOnly(u("meetings and tasks today")));
    EXPECT_TRUE(VoiceCommand::mentionsMeeting(u("Созвон с Олегом")));
    EXPECT_TRUE(VoiceCommand::mentionsMeeting(u("a Zoom tomorrow")));
    EXPECT_FALSE(VoiceCommand::mentionsMeeting(u("купить молоко")));
}

TEST(Extractors, GroupsAndTextAfter)
{
    const auto g = VoiceCommand::regexGroups(u("Встреча В 10"), u("в (\\d+)( утра)?"));
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, (QStringList{u("В 10"), u("10"), QString()}));
    EXPECT_FALSE(VoiceCommand::regexGroups(u("text"), u("(unclosed")));
    EXPECT_EQ(VoiceCommand::textAfter(u("напомни мне купить хлеб"), u("Напомни мне купить хлеб"), u("^напомни мне\\s+")),
              u("Купить хлеб"));
    EXPECT_FALSE(VoiceCommand::textAfter(u("напомни мне "), u("Напомни мне "), u("^напомни мне\\s+")));
}

TEST(Extractors, StripDayOfMonth)
{
    EXPECT_EQ(VoiceCommand::stripDayOfMonth(u("встреча 15 марта в 10")).simplified(), u("встреча в 10"));
    EXPECT_EQ(VoiceCommand::stripDayOfMonth(u("call on March 5th at 3")).simplified(), u("call at 3"));
    EXPECT_EQ(VoiceCommand::stripDayOfMonth(u("на 5-го числа")).simplified(), QString());
}

} // namespace

TEST(Extractors, ClockTimesAtTheEndsOfTheDay)
{
    using T = VoiceCommand::ClockTime;
    EXPECT_EQ(VoiceCommand::parseClockTime(u("23:59")), (T{23, 59}));
    EXPECT_EQ(VoiceCommand::parseClockTime(u("0:59")), (T{0, 59}));
    for (const char *bad : {"23:60", "24:59", "0:-1"})
        EXPECT_FALSE(VoiceCommand::parseClockTime(u(bad))) << bad;
}
