#include "assistant/VoiceCommand.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QTimeZone moscow("Europe/Moscow");

QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), moscow); }

TEST(DayPhrases, ExplicitDay)
{
    const QDateTime now = at(2026, 3, 20, 12);
    const std::pair<const char *, std::optional<QDateTime>> cases[] = {
        {"встреча 15 марта", at(2027, 3, 15)},
        {"встреча 25 марта", at(2026, 3, 25)},
        {"на 5-го", at(2026, 4, 5)},
        {"25 числа", at(2026, 3, 25)},
        {"20-го", at(2026, 3, 20)},
        {"32 марта", std::nullopt},
        {"March 5", at(2027, 3, 5)},
        {"the 5th of March", at(2027, 3, 5)},
        {"5th", at(2026, 4, 5)},
        {"May 3", at(2026, 5, 3)},
        {"0 марта и 25-го", at(2026, 3, 25)},
        {"без даты", std::nullopt},
    };
    for (const auto &[text, day] : cases)
        EXPECT_EQ(VoiceCommand::explicitDay(u(text), now), day) << text;
}

// A day the month or year lacks waits for the next month or year that has it,
// instead of rolling over into the first of the next month.
TEST(DayPhrases, MissingDaysWaitForTheirMonth)
{
    EXPECT_EQ(VoiceCommand::explicitDay(u("31-го"), at(2026, 4, 20)), at(2026, 5, 31));
    EXPECT_EQ(VoiceCommand::explicitDay(u("31-го"), at(2026, 5, 31, 23)), at(2026, 5, 31));
    EXPECT_EQ(VoiceCommand::explicitDay(u("30-го"), at(2026, 1, 31)), at(2026, 3, 30));
    EXPECT_EQ(VoiceCommand::explicitDay(u("29 февраля"), at(2026, 3, 20)), at(2028, 2, 29));
    EXPECT_EQ(VoiceCommand::explicitDay(u("29 февраля"), at(2028, 1, 10)), at(2028, 2, 29));
    EXPECT_EQ(VoiceCommand::explicitDay(u("31-го"), at(2026, 12, 31, 18)), at(2026, 12, 31));
    EXPECT_EQ(VoiceCommand::explicitDay(u("5-го"), at(2026, 12, 31)), at(2027, 1, 5));
}

struct Period {
    const char *text;
    QDateTime from, to;
    bool meetingsOnly = false;
};

TEST(DayPhrases, AgendaPeriods)
{
    // Wednesday 11 March 2026.
    const QDateTime wednesday = at(2026, 3, 11, 14, 20);
    const Period cases[] = {
        {"что у меня на этой неделе", at(2026, 3, 11), at(2026, 3, 16)},
        {"что на следующей неделе", at(2026, 3, 16), at(2026, 3, 23)},
        {"какие планы на выходных", at(2026, 3, 14), at(2026, 3, 16)},
        {"что в следующем месяце", at(2026, 4, 1), at(2026, 5, 1)},
        {"что в этом месяце", at(2026, 3, 11), at(2026, 4, 1)},
        {"что у меня послезавтра", at(2026, 3, 13), at(2026, 3, 14)},
        {"что у меня завтра", at(2026, 3, 12), at(2026, 3, 13)},
        {"какие встречи завтра", at(2026, 3, 12), at(2026, 3, 13), true},
        {"что у меня 25-го", at(2026, 3, 25), at(2026, 3, 26)},
        {"что у меня", at(2026, 3, 11), at(2026, 3, 12)},
        {"what do i have next week", at(2026, 3, 16), at(2026, 3, 23)},
        {"my meetings this week", at(2026, 3, 11), at(2026, 3, 16), true},
    };
    for (const auto &c : cases) {
        const QString text = u(c.text);
        const auto a = VoiceCommand::agendaCommand(text.toLower(), text, wednesday);
        EXPECT_EQ(a, VoiceCommand::agenda(c.from, c.to, c.meetingsOnly)) << c.text << " " << a.from.toString(Qt::ISODate).toStdString();
    }
    // On a Sunday the weekend is the next one.
    const auto sunday = VoiceCommand::agendaCommand(u("на выходных"), u("на выходных"), at(2026, 3, 15, 9));
    EXPECT_EQ(sunday, VoiceCommand::agenda(at(2026, 3, 21), at(2026, 3, 23), false));
    // On a Saturday the weekend starts today.
    const auto saturday = VoiceCommand::agendaCommand(u("на выходных"), u("на выходных"), at(2026, 3, 14, 9));
    EXPECT_EQ(saturday, VoiceCommand::agenda(at(2026, 3, 14), at(2026, 3, 16), false));
    // 31 December: the next month is January of the next year.
    const auto newYear = VoiceCommand::agendaCommand(u("в следующем месяце"), u("в следующем месяце"), at(2026, 12, 31, 20));
    EXPECT_EQ(newYear, VoiceCommand::agenda(at(2027, 1, 1), at(2027, 2, 1), false));
}

} // namespace
