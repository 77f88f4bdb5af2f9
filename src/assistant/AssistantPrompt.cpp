#include "assistant/AssistantPrompt.h"

#include "assistant/PromptTexts.h"
#include "tasks/DueLabels.h"
#include "team/TaskStatus.h"

#include <QLocale>

#include <algorithm>

namespace dunmar::AssistantPrompt {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

QString isoDay(const QDateTime &moment, const QTimeZone &zone) { return moment.toTimeZone(zone).date().toString(s("yyyy-MM-dd")); }

QString sharedTime(const QDateTime &moment, const QTimeZone &zone, bool english)
{
    const auto &f = english ? cachedDateFormatter(s("jmm"), s("en_US"), true) : cachedDateFormatter(s("H:mm"), s("ru_RU"), false);
    return f.format(moment, zone);
}

QString quoted(const QString &title, bool english) { return english ? u'"' + title + u'"' : u'«' + title + u'»'; }

QString line(const QString &label, const QStringList &items, bool english)
{
    return label + (items.isEmpty() ? (english ? s("none") : s("нет")) : items.join(s("; ")));
}

} // namespace

QStringList knownNames(const QStringList &dossier, const QList<std::pair<QString, bool>> &members, const QStringList &frequent)
{
    QStringList out = dossier;
    for (const auto &[name, me] : members) {
        if (!me)
            out.append(name);
    }
    out.append(frequent);
    return out;
}

QString twoWeekCalendar(const QDateTime &now, bool english)
{
    const QTimeZone zone = now.timeZone();
    const QDate start = now.toTimeZone(zone).date();
    const QLocale posix(QLocale::English, QLocale::UnitedStates);
    QStringList days;
    for (int i = 0; i < 14; ++i) {
        const QDate day = start.addDays(i);
        QString weekday = english ? posix.dayName(day.dayOfWeek(), QLocale::LongFormat)
                                  : cachedDateFormatter(s("EEEE"), s("ru_RU"), false).format(day.startOfDay(zone), zone);
        QString entry = weekday + u' ' + day.toString(s("yyyy-MM-dd"));
        if (i == 0)
            entry += english ? s(" (today)") : s(" (сегодня)");
        else if (i == 1)
            entry += english ? s(" (tomorrow)") : s(" (завтра)");
        days.append(entry);
    }
    return days.join(s(", "));
}

QString upcomingMeetingLine(const UpcomingEvent &event, const QTimeZone &zone, bool english)
{
    QString out = isoDay(event.start, zone) + u' ' + sharedTime(event.start, zone, english) + s(" «") + event.title + u'»';
    if (!event.people.isEmpty())
        out += (english ? s(" with ") : s(" с ")) + event.people.join(s(", "));
    return out;
}

QStringList upcomingMeetingLines(const QList<UpcomingEvent> &events, const QDateTime &now, bool english)
{
    const QTimeZone zone = now.timeZone();
    const QDateTime from = now.toTimeZone(zone).date().startOfDay(zone);
    const QDateTime to = now.toTimeZone(zone).date().addDays(30).startOfDay(zone);
    QStringList out;
    for (const auto &e : events) {
        if (e.allDay || e.start >= to || e.start < from)
            continue;
        out.append(upcomingMeetingLine(e, zone, english));
        if (out.size() == 25)
            break;
    }
    return out;
}

QString appStateSummary(const SummaryData &d, const QDateTime &now, bool english)
{
    const QTimeZone zone = now.timeZone();
    QList<SummaryData::Reminder> reminders = d.reminders;
    std::stable_sort(reminders.begin(), reminders.end(), [](const auto &a, const auto &b) {
        if (a.due && b.due)
            return *a.due < *b.due;
        return a.due.has_value() && !b.due.has_value();
    });
    QStringList r;
    for (const auto &item : reminders.mid(0, 25)) {
        QString text = quoted(item.title, english);
        if (item.due)
            text += u' ' + isoDay(*item.due, zone) + u' ' + sharedTime(*item.due, zone, english);
        r.append(text);
    }
    QStringList t;
    for (const auto &task : d.tasks.mid(0, 25))
        t.append(quoted(task.title, english) + s(" (") + task.dueLabel + u')');
    QStringList a;
    for (const auto &item : d.assignments.mid(0, 20)) {
        const auto status = item.state ? taskStatusFromRaw(*item.state) : std::nullopt;
        const QString state = status ? taskStatusPhrase(*status) : (english ? s("sent") : s("отправлено"));
        QString text = english ? item.person + s(": ") + quoted(item.title, true) + s(" — ") + state
                               : item.person + s(": «") + item.title + s("» — ") + state;
        if (item.overdue)
            text += english ? s(", overdue") : s(", просрочено");
        a.append(text);
    }
    QStringList p;
    for (const auto &project : d.projects.mid(0, 8)) {
        QStringList open;
        const qsizetype last = project.columns.size() - 1;
        for (const auto &[column, title] : project.cards) {
            if (column < last && open.size() < 5)
                open.append(title);
        }
        p.append(quoted(project.name, english) + s(" (") + project.columns.join(u'/') + (english ? s("; open: ") : s("; открыто: "))
                 + open.join(s(", ")) + u')');
    }
    QStringList m;
    for (const auto &meeting : d.meetings.mid(0, 8)) {
        QString text = quoted(meeting.title, english) + u' ' + isoDay(meeting.createdAt, zone);
        if (meeting.openQuestions > 0)
            text += (english ? s(", open questions: ") : s(", открытых вопросов ")) + QString::number(meeting.openQuestions);
        m.append(text);
    }
    const QString team = d.team ? *d.team : (english ? s("none") : s("нет"));
    const QString last = english ? s("Dunmar Lite downloaded: ") + (d.liteDownloaded ? s("yes") : s("no")) + s("; team: ") + team
                                 : s("Дунмар Лайт скачан: ") + (d.liteDownloaded ? s("да") : s("нет")) + s("; команда: ") + team;
    return QStringList{line(english ? s("Reminders: ") : s("Напоминания: "), r, english),
                       line(english ? s("Tasks: ") : s("Задачи: "), t, english),
                       line(english ? s("Assignments: ") : s("Поручения: "), a, english),
                       line(english ? s("Projects: ") : s("Проекты: "), p, english),
                       line(english ? s("Meetings: ") : s("Совещания: "), m, english), last}
        .join(u'\n');
}

QString fixedIntro(bool english) { return s(english ? texts::e1 : texts::r1); }
QString fixedAppDescription(bool english) { return s(english ? texts::e2 : texts::r2); }
QString fixedSchema(bool english) { return s(english ? texts::e3 : texts::r3); }

QString systemText(const QDateTime &now, const QStringList &knownNames, const QString &summary,
                   const QStringList &upcomingLines, bool english)
{
    const QTimeZone zone = now.timeZone();
    const QLocale posix(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = now.toTimeZone(zone);
    const QString names = knownNames.mid(0, 40).join(s(", "));
    QString out = fixedIntro(english) + isoDay(now, zone) + s(", ");
    if (english) {
        out += posix.dayName(local.date().dayOfWeek(), QLocale::LongFormat) + s(", the time now is ") + local.time().toString(s("HH:mm"))
               + s(".\nCalendar for the next two weeks (take dates from here, don't count yourself): ") + twoWeekCalendar(now, true)
               + s(".\nContacts: ") + names + s(".\nWhat the person currently has in Dunmar:\n") + summary + u'\n'
               + fixedAppDescription(true) + s("\nUpcoming meetings: ") + (upcomingLines.isEmpty() ? s("none") : upcomingLines.join(s("; ")));
    } else {
        out += cachedDateFormatter(s("EE"), s("ru_RU"), false).format(now, zone) + s(", сейчас ")
               + cachedDateFormatter(s("H:mm"), s("ru_RU"), false).format(now, zone)
               + s(".\nКалендарь на две недели (дату бери отсюда, сам не считай): ") + twoWeekCalendar(now, false)
               + s(".\nЗнакомые: ") + names + s(".\nЧто сейчас в Дунмаре у человека:\n") + summary + u'\n'
               + fixedAppDescription(false) + s("\nБлижайшие встречи: ") + (upcomingLines.isEmpty() ? s("нет") : upcomingLines.join(s("; ")));
    }
    return out + fixedSchema(english);
}

QString userText(const QString &request, const QList<std::pair<QString, QString>> &conversation,
                 const QString &recentActions, bool english)
{
    const QString person = english ? s("Person") : s("Человек");
    const QString assistant = english ? s("Assistant") : s("Помощник");
    QString done;
    if (!recentActions.isEmpty())
        done = (english ? s("Already done in this conversation:\n") : s("Уже сделано в этом разговоре:\n")) + recentActions + s("\n\n");
    QStringList history;
    for (const auto &[said, answered] : conversation.mid(std::max<qsizetype>(0, conversation.size() - 12)))
        history.append(person + s(": ") + said + u'\n' + assistant + s(": ") + answered);
    if (history.isEmpty())
        return done + request;
    return done + history.join(u'\n') + u'\n' + person + s(": ") + request;
}

} // namespace dunmar::AssistantPrompt
