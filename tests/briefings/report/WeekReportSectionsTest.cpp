#include "briefings/report/WeekReportSections.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::weekSections;

namespace {

// Tuesday of a week: three tasks done against five by this hour last week,
// two meetings against two, four assignments closed against one, a streak of
// nine with two done days against three.
WeekData tuesdayWeek()
{
    WeekData w;
    w.today = 1;
    w.tasks = {1, 2, 0, 0, 0, 0, 0};
    w.prevTasks = {2, 3, 1, 0, 0, 0, 0};
    w.meetings = {0, 2, 0, 0, 0, 0, 0};
    w.prevMeetings = {1, 1, 0, 0, 4, 0, 0};
    w.assignments = {4, 0, 0, 0, 0, 0, 0};
    w.prevAssignments = {0, 1, 0, 0, 0, 0, 0};
    w.active = {true, true, false, false, false, false, false};
    w.prevActive = {true, true, true, true, true, false, false};
    w.prevSpan = {5, 2, 1, 3};
    w.streak = 9;
    return w;
}

} // namespace

TEST(WeekReportSections, FourTilesAgainstLastWeekAtThisHour)
{
    const std::array<StatTile, 4> tiles = statTiles(tuesdayWeek());
    EXPECT_EQ(tiles[0], (StatTile{3, "дела сделано", -2, {1, 2, 0, 0, 0, 0, 0}, {2, 3, 1, 0, 0, 0, 0}, 1, ReportColor::Green}));
    EXPECT_EQ(tiles[1], (StatTile{2, "совещания", 0, {0, 2, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 4, 0, 0}, 1, ReportColor::Accent}));
    EXPECT_EQ(tiles[2], (StatTile{4, "поручения закрыто", 3, {4, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}, 1, ReportColor::Lilac}));
    // The streak tile shows the streak, but its change counts done days.
    EXPECT_EQ(tiles[3], (StatTile{9, "дней подряд", -1, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, 1, ReportColor::Amber}));
}

// Each tile's words agree with its number: "1 дело сделано", "1 день подряд".
TEST(WeekReportSections, TileWordsAgreeWithTheirNumbers)
{
    WeekData w;
    w.today = 6;
    w.tasks = {1, 0, 0, 0, 0, 0, 0};
    w.meetings = {21, 0, 0, 0, 0, 0, 0};
    w.assignments = {11, 0, 0, 0, 0, 0, 0};
    w.streak = 1;
    const std::array<StatTile, 4> tiles = statTiles(w);
    EXPECT_EQ(tiles[0].label, QStringLiteral("дело сделано"));
    EXPECT_EQ(tiles[1].label, QStringLiteral("совещание"));
    EXPECT_EQ(tiles[2].label, QStringLiteral("поручений закрыто"));
    EXPECT_EQ(tiles[3].label, QStringLiteral("день подряд"));
    w.streak = 3;
    EXPECT_EQ(statTiles(w)[3].label, QStringLiteral("дня подряд"));
}

TEST(WeekReportSections, AQuietWeekShowsZerosAndTheStreak)
{
    WeekData w;
    w.today = 4;
    w.streak = 2;
    const std::array<StatTile, 4> tiles = statTiles(w);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tiles[size_t(i)].value, 0);
        EXPECT_EQ(changeChip(tiles[size_t(i)].delta), (ChangeChip{"equal", "", ReportColor::Tertiary}));
    }
    EXPECT_EQ(tiles[3].value, 2);
}

TEST(WeekReportSections, ChangeChips)
{
    const std::pair<qint64, ChangeChip> cases[] = {
        {0, {"equal", "", ReportColor::Tertiary}},
        {1, {"arrow.up", "1", ReportColor::Green}},
        {12, {"arrow.up", "12", ReportColor::Green}},
        {-2, {"arrow.down", "2", ReportColor::Amber}},
        {std::numeric_limits<qint64>::min(), {"arrow.down", "9223372036854775808", ReportColor::Amber}},
    };
    for (const auto &[delta, chip] : cases)
        EXPECT_EQ(changeChip(delta), chip) << delta;
}

TEST(WeekReportSections, PersonRows)
{
    struct Case {
        WeekPerson person;
        qsizetype index;
        qsizetype count;
        PersonRow row;
    };
    const Case cases[] = {
        {{"Олег", 0, 2, 0, {}, {}}, 0, 2, {"Олег", "0 сделано", ReportColor::Tertiary, "· 2 в работе", "", true}},
        {{"Анна", 3, 1, 1, {}, {}}, 1, 2, {"Анна", "3 сделано", ReportColor::Green, "· 1 в работе", "· 1 просрочено", false}},
        {{"Ян", 1, 0, 0, {}, {}}, 0, 1, {"Ян", "1 сделано", ReportColor::Green, "", "", false}},
        // The name as written, not looked up.
        {{"Дела", 0, 0, 4, {}, {}}, 2, 5, {"Дела", "0 сделано", ReportColor::Tertiary, "", "· 4 просрочено", true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(personRow(c.index, c.person, c.count), c.row) << c.person.name.toStdString();
}
