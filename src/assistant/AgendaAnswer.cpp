#include "assistant/AgendaAnswer.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "tasks/DueLabels.h"

namespace dunmar {

namespace {

QString localeName() { return appLanguageIsEnglish() ? QStringLiteral("en_US") : QStringLiteral("ru_RU"); }

QString longDay(const QDateTime &moment, const QTimeZone &zone)
{
    const bool english = appLanguageIsEnglish();
    const auto &f = english ? cachedDateFormatter(QStringLiteral("dMMMMyyyy"), localeName(), true)
                            : cachedDateFormatter(QStringLiteral("d MMMM yyyy"), localeName(), false);
    return f.format(moment, zone);
}

QString clockText(const QDateTime &moment, const QTimeZone &zone)
{
    return cachedDateFormatter(QStringLiteral("H:mm"), localeName(), false).format(moment, zone);
}

QString capitalisedWords(const QString &text)
{
    QStringList words = text.split(u' ');
    for (QString &w : words) {
        if (!w.isEmpty())
            w[0] = w[0].toUpper();
    }
    return words.join(u' ');
}

QString dayHeader(const QDateTime &start, const QTimeZone &zone)
{
    const QString weekday = capitalisedWords(cachedDateFormatter(QStringLiteral("EE"), localeName(), false).format(start, zone));
    const QString year = QString::number(start.toTimeZone(zone).date().year());
    QString day = longDay(start, zone);
    day.remove(QStringLiteral(", ") + year);
    day.remove(u' ' + year);
    return weekday + QStringLiteral(", ") + day;
}

} // namespace

std::pair<QDateTime, QDateTime> agendaEventWindow(const QDateTime &from, const QDateTime &to, const QDateTime &now)
{
    return {std::max(now.addSecs(-3600), from), to};
}

QString agendaRangeLabel(bool singleDay, const QDateTime &from, const QDateTime &to, const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const QDate today = now.toTimeZone(zone).date();
    const QDate first = from.toTimeZone(zone).date();
    if (singleDay) {
        if (first == today)
            return uiText("Сегодня");
        if (first == today.addDays(1))
            return uiText("Завтра");
        return longDay(from, zone);
    }
    const QDate last = to.toTimeZone(zone).date().addDays(-1);
    return uiText("С %1 по %2").arg(longDay(from, zone), longDay(last.startOfDay(zone), zone));
}

QString agendaAnswer(const QDateTime &from, const QDateTime &to, bool meetingsOnly, const AgendaData &data,
                     const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const QDate fromDay = from.toTimeZone(zone).date();
    const qint64 days = fromDay.isValid() && to.isValid() ? fromDay.daysTo(to.toTimeZone(zone).date()) : 1;
    const bool singleDay = days < 2;
    const QDateTime today = now.toTimeZone(zone).date().startOfDay(zone);
    const bool includesToday = from <= today && today < to;
    const QString bullet = QStringLiteral("• ");
    const QString dash = QStringLiteral(" — ");

    QStringList meetingLines;
    if (data.calendarAccess) {
        QDate previousDay;
        for (const auto &event : data.events) {
            if (event.allDay && !singleDay)
                continue;
            if (meetingLines.isEmpty())
                meetingLines.append(uiText("Встречи:"));
            const QDate day = event.start.toTimeZone(zone).date();
            if (!singleDay && day != previousDay)
                meetingLines.append(dayHeader(event.start, zone));
            previousDay = day;
            QString line = bullet + (event.allDay ? uiText("весь день") : clockText(event.start, zone)) + dash + event.title;
            if (!event.people.isEmpty())
                line += QStringLiteral(" (") + event.people.join(QStringLiteral(", ")) + u')';
            meetingLines.append(line);
        }
    }

    if (meetingsOnly) {
        if (!data.calendarAccess)
            return uiText("Календарь не подключён — встреч не вижу. Подключите его: Настройки → Разрешения → Календарь, и я буду знать все ваши встречи.");
        if (!meetingLines.isEmpty())
            return meetingLines.mid(1).join(u'\n');
        return uiText("%1 встреч нет.").arg(agendaRangeLabel(singleDay, from, to, now));
    }

    QStringList lines = meetingLines;
    auto inPeriod = [&](const std::optional<QDateTime> &due) {
        return due && *due < to && (includesToday || *due >= from);
    };
    QStringList taskLines;
    for (const auto &task : data.tasks) {
        if (task.done || !inPeriod(task.due))
            continue;
        QString line = bullet + task.title;
        if (!singleDay)
            line += dash + dueLabel(*task.due).toLower();
        if (*task.due < today)
            line += uiText(" (просрочено)");
        taskLines.append(line);
        if (taskLines.size() == 10)
            break;
    }
    if (!taskLines.isEmpty())
        lines << QString() << uiText("Дела:") << taskLines;

    QStringList planLines;
    for (const auto &task : data.planTasks) {
        if (task.done || !inPeriod(task.due))
            continue;
        planLines.append(bullet + task.title + QStringLiteral(" — «") + task.meetingTitle + u'»');
        if (planLines.size() == 10)
            break;
    }
    if (!planLines.isEmpty())
        lines << QString() << uiText("По планам совещаний:") << planLines;

    QStringList reminderLines;
    for (const auto &reminder : data.reminders) {
        if (!reminder.due || *reminder.due < from || *reminder.due >= to)
            continue;
        reminderLines.append(bullet + (reminder.hasTime ? clockText(*reminder.due, zone) + dash : QString()) + reminder.title);
        if (reminderLines.size() == 8)
            break;
    }
    if (!reminderLines.isEmpty())
        lines << QString() << uiText("Напоминания:") << reminderLines;

    if (includesToday && !data.overdueAssignments.isEmpty()) {
        QStringList items;
        for (const auto &a : data.overdueAssignments.mid(0, agendaOverdueLines))
            items.append(a.person + dash + a.title);
        lines << QString() << uiText("Просрочено у людей: ") + items.join(QStringLiteral("; "));
    }

    if (lines.isEmpty())
        return uiText("%1 свободно: ни встреч, ни сроков, ни напоминаний.").arg(agendaRangeLabel(singleDay, from, to, now));
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    if (!data.calendarAccess)
        lines << QString() << uiText("Календарь не подключён — встреч отсюда не вижу.");
    return lines.join(u'\n');
}

} // namespace dunmar
