#include "briefings/week/WeekData.h"
#include "briefings/week/WeekReport.h"

namespace dunmar {

namespace {

qint64 promptDaySum(const WeekData::Days &days)
{
    qint64 sum = 0;
    for (const qint64 v : days)
        sum += v;
    return sum;
}

void appendPromptSection(QStringList &lines, const QString &heading, const QStringList &items)
{
    if (items.isEmpty())
        return;
    lines.append(u'\n' + heading);
    for (const QString &item : items)
        lines.append(QStringLiteral("- ") + item);
}

QString meetingRowText(const WeekMeetingRow &row, bool english)
{
    QString text = row.title;
    if (!row.summary.isEmpty())
        text += QStringLiteral(": ") + row.summary;
    if (!row.decisions.isEmpty())
        text += (english ? QStringLiteral(" Decisions: ") : QStringLiteral(" Решения: "))
                + row.decisions.join(QStringLiteral("; "));
    return text;
}

QString personPromptText(const WeekPerson &p, bool english)
{
    QString text = p.name
                   + (english ? QStringLiteral(": delivered %1, in progress %2, late %3")
                              : QStringLiteral(": сдал %1, в работе %2, опаздывает %3"))
                         .arg(p.done)
                         .arg(p.open)
                         .arg(p.late);
    if (!p.doneTitles.isEmpty())
        text += (english ? QStringLiteral("; delivered: ") : QStringLiteral("; сдал: ")) + p.doneTitles.join(QStringLiteral(", "));
    if (!p.lateTitles.isEmpty())
        text += (english ? QStringLiteral("; late: ") : QStringLiteral("; опаздывает: ")) + p.lateTitles.join(QStringLiteral(", "));
    return text;
}

} // namespace

QString WeekData::promptText(bool english) const
{
    QStringList lines;
    if (english) {
        lines << QStringLiteral("Week: ") + range
              << QStringLiteral("Tasks done: %1 (same point last week: %2)").arg(promptDaySum(tasks)).arg(prevSpan.tasks)
              << QStringLiteral("Meetings: %1 (last week: %2)").arg(promptDaySum(meetings)).arg(prevSpan.meetings)
              << QStringLiteral("Assignments closed: %1 (last week: %2)").arg(promptDaySum(assignments)).arg(prevSpan.assignments)
              << QStringLiteral("Streak: %1 days in a row, active days this week: %2 (last week: %3)")
                     .arg(streak)
                     .arg(activeDays())
                     .arg(prevSpan.active);
    } else {
        lines << QStringLiteral("Неделя: ") + range
              << QStringLiteral("Сделано дел: %1 (к этому же часу прошлой недели: %2)").arg(promptDaySum(tasks)).arg(prevSpan.tasks)
              << QStringLiteral("Совещаний: %1 (прошлая неделя: %2)").arg(promptDaySum(meetings)).arg(prevSpan.meetings)
              << QStringLiteral("Поручений закрыто: %1 (прошлая неделя: %2)").arg(promptDaySum(assignments)).arg(prevSpan.assignments)
              << QStringLiteral("Серия: %1 дн. подряд, активных дней на неделе: %2 (прошлая: %3)")
                     .arg(streak)
                     .arg(activeDays())
                     .arg(prevSpan.active);
    }
    QStringList rows, persons;
    for (const WeekMeetingRow &row : meetingRows)
        rows.append(meetingRowText(row, english));
    for (const WeekPerson &p : people)
        persons.append(personPromptText(p, english));
    appendPromptSection(lines, english ? QStringLiteral("Done this week:") : QStringLiteral("Сделано за неделю:"), doneTitles);
    appendPromptSection(lines, english ? QStringLiteral("Overdue / slipped:") : QStringLiteral("Просрочено и сползло:"), slipped);
    appendPromptSection(lines, english ? QStringLiteral("Meetings and decisions:") : QStringLiteral("Совещания и решения:"), rows);
    appendPromptSection(lines, english ? QStringLiteral("Assignments by person:") : QStringLiteral("Поручения по людям:"), persons);
    appendPromptSection(lines, english ? QStringLiteral("Open next:") : QStringLiteral("Открыто дальше:"), upcoming);
    return lines.join(u'\n');
}

QString WeekReport::systemText(bool english)
{
    const QStringList lines =
        english ? QStringList{QStringLiteral("You are Dunmar, an assistant to a manager. From the week's data, write a "
                                             "report in English, strictly in this form:"),
                              QStringLiteral("SUMMARY:"),
                              QStringLiteral("4–6 sentences of plain prose: the main things done; what slipped or is "
                                             "overdue; which meetings took place and what was decided; who on the team "
                                             "delivered their assignments and who is late (by name); the streak."),
                              QStringLiteral("FOCUS:"),
                              QStringLiteral("1. …"),
                              QStringLiteral("2. …"),
                              QStringLiteral("3. …"),
                              QStringLiteral("Three concrete steps for next week, using task titles and people's names "
                                             "from the data. No praise for the sake of praise, no filler, no markdown or "
                                             "asterisks. Don't invent anything that is not in the data.")}
                : QStringList{QStringLiteral("Ты — Дунмар, помощник руководителя. По данным недели напиши отчёт "
                                             "по-русски, строго в таком виде:"),
                              QStringLiteral("ИТОГ:"),
                              QStringLiteral("4–6 предложений связным текстом: что главное сделано; что сползло или "
                                             "просрочено; какие были совещания и что на них решили; кто из команды сдал "
                                             "поручения, а кто опаздывает (по именам); серия дней."),
                              QStringLiteral("ФОКУС:"),
                              QStringLiteral("1. …"),
                              QStringLiteral("2. …"),
                              QStringLiteral("3. …"),
                              QStringLiteral("Три конкретных шага на следующую неделю — с названиями дел и именами людей "
                                             "из данных. Без похвалы ради похвалы, без воды, без markdown и звёздочек. Не "
                                             "выдумывай того, чего нет в данных.")};
    return lines.join(u'\n');
}

} // namespace dunmar
