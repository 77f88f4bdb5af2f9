#include "briefings/day/DayBriefing.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <QTimeZone>

namespace dunmar::dayBriefing {

namespace {

// Each word with an upper-case first letter and lower-case others.
QString capitalizedWords(const QString &text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar &c : out) {
        if (c.isLetter()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = c.isSpace();
        }
    }
    return out;
}

struct DayBounds {
    QDateTime today, tomorrow;
};

DayBounds dayBounds(const QDateTime &localNow)
{
    const QTimeZone zone = localNow.timeZone();
    return {localNow.date().startOfDay(zone), localNow.date().addDays(1).startOfDay(zone)};
}

// A task without a due date is due in the far future: never overdue, never today.
bool dueBefore(const TaskItem &task, const QDateTime &limit)
{
    return task.dueDate && *task.dueDate < limit;
}

StartItem item(const char *icon, QString text, const char *tint)
{
    return {QString::fromLatin1(icon), std::move(text), QString::fromLatin1(tint)};
}

} // namespace

QVariantMap StartItem::toMap() const
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}, {QStringLiteral("tint"), tint}};
}

QString greeting(const QDateTime &localNow)
{
    const int hour = localNow.time().hour();
    // Night lasts until 05:00, as the mascot's night does.
    if (hour < 5)
        return uiText("Доброй ночи");
    if (hour < 12)
        return uiText("Доброе утро");
    if (hour < 18)
        return uiText("Добрый день");
    return uiText("Добрый вечер");
}

QString dateLine(const QDateTime &localNow)
{
    const QTimeZone zone = localNow.timeZone();
    return capitalizedWords(weekdayFormatter().format(localNow, zone)) + QStringLiteral(", ")
           + longDateFormatter().format(localNow, zone);
}

QList<StartItem> startItems(const QList<TaskItem> &openTasks, const QList<Delegation> &openAssignments,
                            const QList<CalendarEvent> &upcoming, const QDateTime &localNow)
{
    const auto [today, tomorrow] = dayBounds(localNow);
    const QTimeZone zone = localNow.timeZone();
    QList<StartItem> items;
    const auto full = [&] { return items.size() >= startItemsMax; };

    for (const TaskItem &t : openTasks) {
        if (full())
            return items;
        if (!t.done && dueBefore(t, today))
            items << item("flame.fill", uiText("Просрочено: ") + t.title, "coral");
    }
    for (const TaskItem &t : openTasks) {
        if (full())
            return items;
        if (!t.done && t.priority == TaskItem::Priority::Urgent && t.dueDate && *t.dueDate >= today
            && *t.dueDate < tomorrow)
            items << item("exclamationmark.circle.fill", uiText("Срочно сегодня: ") + t.title, "amber");
    }
    for (const Delegation &d : openAssignments) {
        if (full())
            return items;
        if (!d.done && (d.state == QLatin1String("help") || d.state == QLatin1String("postpone")))
            items << item("hand.raised.fill", d.person + uiText(" ждёт вас: ") + d.title, "amber");
    }
    for (const Delegation &d : openAssignments) {
        if (full())
            return items;
        if (!d.done && d.due && d.due->toTimeZone(zone).date().startOfDay(zone) < today)
            items << item("person.badge.clock", d.person + uiText(" просрочил: ") + d.title, "coral");
    }
    if (full())
        return items;
    for (const CalendarEvent &e : upcoming) {
        if (e.isAllDay || e.start <= localNow)
            continue;
        if (e.start >= today && e.start < tomorrow) {
            items << item("calendar", uiText("В ") + timeFormatter().format(e.start, zone) + QStringLiteral(" — ") + e.title,
                          "accent");
            break;
        }
    }
    return items;
}

qsizetype meetingsLeft(const QList<CalendarEvent> &upcoming, const QDateTime &localNow)
{
    const auto [today, tomorrow] = dayBounds(localNow);
    qsizetype n = 0;
    for (const CalendarEvent &e : upcoming)
        if (!e.isAllDay && e.start > localNow && e.start >= today && e.start < tomorrow)
            ++n;
    return n;
}

qsizetype dueByTonight(const QList<TaskItem> &openTasks, const QDateTime &localNow)
{
    const QDateTime tomorrow = dayBounds(localNow).tomorrow;
    qsizetype n = 0;
    for (const TaskItem &t : openTasks)
        if (!t.done && dueBefore(t, tomorrow))
            ++n;
    return n;
}

QString startHint(const StartItem &first)
{
    QString text = first.text;
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return uiText(" Начните с этого: ") + text + QLatin1Char('.');
}

QString localStory(qsizetype meetings, qsizetype deadlines, const QList<StartItem> &items)
{
    if (meetings == 0 && deadlines == 0)
        return uiText("Сегодня ни встреч, ни сроков — хороший день, чтобы спокойно заняться главным.");
    QStringList parts;
    if (meetings > 0)
        parts << QString::number(meetings) + QLatin1Char(' ') + pluralForm(meetings, "встреча", "встречи", "встреч");
    if (deadlines > 0)
        parts << QString::number(deadlines) + QLatin1Char(' ') + pluralForm(deadlines, "срок", "срока", "сроков");
    const QString tail = items.isEmpty() ? QString() : startHint(items.first());
    return uiText("Сегодня ") + parts.join(uiText(" и ")) + QLatin1Char('.') + tail;
}

QString localStory(const QList<TaskItem> &openTasks, const QList<Delegation> &openAssignments,
                   const QList<CalendarEvent> &upcoming, const QDateTime &localNow)
{
    return localStory(meetingsLeft(upcoming, localNow), dueByTonight(openTasks, localNow),
                      startItems(openTasks, openAssignments, upcoming, localNow));
}

QString storySystemText(bool english)
{
    if (english)
        return QStringLiteral(
            "You are the assistant in the Dunmar app. Tell the person 2–4 warm but businesslike sentences in English: "
            "what matters most today, where to start and what not to forget. Address the person as \"you\", politely. "
            "Rely only on the list. No greeting, no lists and no emoji.");
    return QStringLiteral(
        "Ты — помощник в приложении Дунмар. Скажи человеку 2–4 тёплых, но деловых предложения по-русски: что сегодня "
        "главное, с чего начать и о чём не забыть. Обращайся к человеку на «вы». Опирайся только на список. Без "
        "приветствия, без списков и эмодзи.");
}

} // namespace dunmar::dayBriefing
