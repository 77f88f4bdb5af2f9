#include "briefings/report/WeekReportSections.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <numeric>

namespace dunmar::weekSections {

namespace {

qint64 weekSum(const WeekData::Days &days)
{
    return std::accumulate(days.begin(), days.end(), qint64(0));
}

weekCharts::DayValues flagDays(const WeekData::Flags &flags)
{
    weekCharts::DayValues out{};
    for (size_t i = 0; i < 7; ++i)
        out[i] = flags[i] ? 1 : 0;
    return out;
}

} // namespace

std::array<StatTile, 4> statTiles(const WeekData &data)
{
    const int today = weekCharts::clampDay(data.today);
    return {{
        {weekSum(data.tasks), pluralForm(weekSum(data.tasks), "дело сделано", "дела сделано", "дел сделано"), weekSum(data.tasks) - data.prevSpan.tasks, data.tasks,
         data.prevTasks, today, ReportColor::Green},
        {weekSum(data.meetings), pluralForm(weekSum(data.meetings), "совещание", "совещания", "совещаний"), weekSum(data.meetings) - data.prevSpan.meetings, data.meetings,
         data.prevMeetings, today, ReportColor::Accent},
        {weekSum(data.assignments),
         pluralForm(weekSum(data.assignments), "поручение закрыто", "поручения закрыто", "поручений закрыто"), weekSum(data.assignments) - data.prevSpan.assignments,
         data.assignments, data.prevAssignments, today, ReportColor::Lilac},
        {data.streak, pluralForm(data.streak, "день подряд", "дня подряд", "дней подряд"), data.activeDays() - data.prevSpan.active, flagDays(data.active),
         flagDays(data.prevActive), today, ReportColor::Amber},
    }};
}

ChangeChip changeChip(qint64 delta)
{
    if (delta == 0)
        return {QStringLiteral("equal"), QString(), ReportColor::Tertiary};
    // The size as unsigned, so that the most negative count has one too.
    const quint64 size = delta < 0 ? quint64(0) - quint64(delta) : quint64(delta);
    if (delta > 0)
        return {QStringLiteral("arrow.up"), QString::number(size), ReportColor::Green};
    return {QStringLiteral("arrow.down"), QString::number(size), ReportColor::Amber};
}

PersonRow personRow(qsizetype index, const WeekPerson &person, qsizetype rowCount)
{
    PersonRow row;
    row.name = person.name;
    row.done = QString::number(person.done) + uiText(" сделано");
    row.doneColor = person.done >= 1 ? ReportColor::Green : ReportColor::Tertiary;
    if (person.open >= 1)
        row.open = QStringLiteral("· ") + QString::number(person.open) + uiText(" в работе");
    if (person.late >= 1)
        row.late = QStringLiteral("· ") + QString::number(person.late) + uiText(" просрочено");
    row.separator = index + 1 < rowCount;
    return row;
}

QVariantList daysForView(const weekCharts::DayValues &days)
{
    QVariantList out;
    for (qint64 v : days)
        out << QVariant::fromValue(v);
    return out;
}

QVariantMap tileForView(const StatTile &tile)
{
    const ChangeChip chip = changeChip(tile.delta);
    return {
        {QStringLiteral("value"), QString::number(tile.value)},
        {QStringLiteral("label"), tile.label},
        {QStringLiteral("chipSymbol"), chip.symbol},
        {QStringLiteral("chipNumber"), chip.number},
        {QStringLiteral("chipColor"), reportColorName(chip.color)},
        {QStringLiteral("bars"), daysForView(tile.bars)},
        {QStringLiteral("ghost"), daysForView(tile.ghost)},
        {QStringLiteral("today"), tile.today},
        {QStringLiteral("color"), reportColorName(tile.color)},
    };
}

QVariantMap personRowForView(const PersonRow &row)
{
    return {
        {QStringLiteral("name"), row.name},
        {QStringLiteral("done"), row.done},
        {QStringLiteral("doneColor"), reportColorName(row.doneColor)},
        {QStringLiteral("open"), row.open},
        {QStringLiteral("late"), row.late},
        {QStringLiteral("separator"), row.separator},
    };
}

} // namespace dunmar::weekSections
