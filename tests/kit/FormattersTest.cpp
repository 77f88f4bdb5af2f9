#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(DurationText, Table)
{
    const std::pair<double, const char *> cases[] = {
        {0, "0:00"},       {59.9, "0:59"},     {65, "1:05"},        {3599, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"},  {86400, "24:00:00"}, {-30, "0:00"},
        {-5, "0:00"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(durationText(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(AppLanguage, EnglishOnlyWithATranslationAndAnEnglishFirstLanguage)
{
    struct Case {
        bool hasEnglish;
        QStringList languages;
        bool english;
    } cases[] = {
        {true, {"en-US", "ru-RU"}, true},
        {true, {"en-GB"}, true},
        {true, {"ru-RU", "en-US"}, false},
        {true, {"de-DE", "en-US"}, true},  // the first language the program has
        {true, {"de-DE"}, false},          // none it has: Russian
        {true, {}, false},
        {false, {"en-US"}, false},         // no English translation
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageIsEnglish(c.hasEnglish, c.languages), c.english) << c.languages.join(',').toStdString();
}

TEST(LocalizedDateFormat, EnglishArrangementOfTheRussianFields)
{
    const std::pair<const char *, const char *> cases[] = {
        {"H:mm", "h:mm a"},
        {"EEEE, d MMMM, H:mm", "EEEE, MMMM d, h:mm a"},
        {"EE, d MMM, H:mm", "EEE, MMM d, h:mm a"},
        {"d MMMM yyyy", "MMMM d, y"},
        {"EE", "EEE"},
        {"d MMMM", "MMMM d"},
    };
    for (const auto &[ru, en] : cases)
        EXPECT_EQ(localizedDateFormat(QString::fromUtf8(ru), true), QString::fromUtf8(en)) << ru;
}

TEST(LocalizedDateFormat, UnknownTemplateKeepsThePatternUntouched)
{
    EXPECT_EQ(localizedDateFormat(QStringLiteral("QQQ 'кв.' yyyy"), true), QStringLiteral("QQQ 'кв.' yyyy"));
}

TEST(DateFormatter, RussianAndEnglishTexts)
{
    const QDateTime t(QDate(2026, 12, 16), QTime(9, 5), QTimeZone::utc()); // a Wednesday
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char *pattern;
        bool english;
        const char *text;
    } cases[] = {
        {"H:mm", false, "9:05"},
        {"EEEE, d MMMM, H:mm", false, "среда, 16 декабря, 9:05"},
        {"d MMMM yyyy", false, "16 декабря 2026"},
        {"H:mm", true, "9:05 AM"},
        {"EEEE, d MMMM, H:mm", true, "Wednesday, December 16, 9:05 AM"},
        {"EE, d MMM, H:mm", true, "Wed, Dec 16, 9:05 AM"},
        {"d MMMM yyyy", true, "December 16, 2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ruDateFormatter(QString::fromUtf8(c.pattern), c.english).format(t, utc), QString::fromUtf8(c.text))
            << c.pattern << (c.english ? " en" : " ru");
}

TEST(DateFormatter, ShowsTheClockZoneAndQuotedLiterals)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    const QDateTime t(QDate(2026, 12, 16), QTime(21, 30), QTimeZone::utc());
    EXPECT_EQ(DateFormatter("d.MM 'в' H:mm ''", QLocale("ru_RU")).format(t), QStringLiteral("17.12 в 0:30 '"));
}

// Tests run with LANG=C: the Russian texts.
TEST(ByteCountText, DecimalUnitsRoundedAsFileListsShowThem)
{
    const std::pair<qint64, const char *> cases[] = {
        {-5, "0 байт"},
        {0, "0 байт"},
        {1, "1 байт"},
        {3, "3 байта"},
        {11, "11 байт"},
        {999, "999 байт"},
        {1000, "1 КБ"},
        {1499, "1 КБ"},
        {1500, "2 КБ"},
        {2500, "3 КБ"},              // halves go up
        {999'499, "999 КБ"},
        {999'500, "1 МБ"},           // 999.5 КБ rounds into the next unit
        {1'234'567, "1,2 МБ"},
        {2'000'000, "2 МБ"},         // no ",0"
        {99'999'999, "100 МБ"},
        {999'960'000, "1 ГБ"},
        {2'345'678'901, "2,35 ГБ"},
        {1'500'000'000'000, "1500 ГБ"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(byteCountText(bytes), QString::fromUtf8(text)) << bytes;
}
