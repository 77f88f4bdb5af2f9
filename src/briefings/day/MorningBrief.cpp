#include "briefings/day/MorningBrief.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/WallTime.h"

#include <QLocale>

#include <algorithm>

namespace dunmar::morningBrief {

namespace {

constexpr qsizetype briefTasksListed = 3;
constexpr qsizetype briefAskersListed = 2;

bool asks(const std::optional<QString> &state)
{
    return state == QLatin1String("help") || state == QLatin1String("postpone");
}

} // namespace

QList<Slot> allSlots()
{
    return {Slot::Morning, Slot::Day, Slot::Evening};
}

QString raw(Slot slot)
{
    switch (slot) {
    case Slot::Morning:
        return QStringLiteral("morning");
    case Slot::Day:
        return QStringLiteral("day");
    case Slot::Evening:
        return QStringLiteral("evening");
    }
    return {};
}

std::optional<Slot> slotFromRaw(const QString &value)
{
    for (Slot slot : allSlots())
        if (raw(slot) == value)
            return slot;
    return std::nullopt;
}

int hour(Slot slot)
{
    switch (slot) {
    case Slot::Morning:
        return 8;
    case Slot::Day:
        return 13;
    case Slot::Evening:
        return 19;
    }
    return 8;
}

QString label(Slot slot)
{
    switch (slot) {
    case Slot::Morning:
        return uiText("Утро");
    case Slot::Day:
        return uiText("День");
    case Slot::Evening:
        return uiText("Вечер");
    }
    return {};
}

QString title(Slot slot)
{
    switch (slot) {
    case Slot::Morning:
        return uiText("Доброе утро");
    case Slot::Day:
        return uiText("Середина дня");
    case Slot::Evening:
        return uiText("На завтра");
    }
    return {};
}

QString timeText(Slot slot)
{
    const QDateTime now = Clock::instance().localNow();
    QDateTime at = wallTime(now.date(), QTime(hour(slot), 0), now.timeZone());
    if (!at.isValid())
        at = now;
    return timeFormatter().format(at, now.timeZone());
}

QList<Days> allDays()
{
    return {Days::Daily, Days::Weekdays, Days::EveryOther};
}

QString raw(Days days)
{
    switch (days) {
    case Days::Daily:
        return QStringLiteral("daily");
    case Days::Weekdays:
        return QStringLiteral("weekdays");
    case Days::EveryOther:
        return QStringLiteral("everyOther");
    }
    return {};
}

Days daysFromRaw(const QString &value)
{
    for (Days days : allDays())
        if (raw(days) == value)
            return days;
    return Days::Daily;
}

QString label(Days days)
{
    switch (days) {
    case Days::Daily:
        return uiText("Каждый день");
    case Days::Weekdays:
        return uiText("По будням");
    case Days::EveryOther:
        return uiText("Через день");
    }
    return {};
}

qint64 eraDayNumber(const QDate &day)
{
    return day.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
}

bool includes(Days days, const QDateTime &moment, const QTimeZone &zone)
{
    const QDate day = moment.toTimeZone(zone).date();
    switch (days) {
    case Days::Daily:
        return true;
    case Days::Weekdays:
        return QLocale().weekdays().contains(Qt::DayOfWeek(day.dayOfWeek()));
    case Days::EveryOther:
        return eraDayNumber(day) % 2 == 0;
    }
    return true;
}

Snapshot Snapshot::of(const QList<TaskItem> &tasks, const QList<Delegation> &assignments, const QTimeZone &zone)
{
    Snapshot s;
    for (const TaskItem &t : tasks) {
        if (t.done)
            continue;
        Task task{t.title, t.priority, std::nullopt};
        if (t.dueDate)
            task.dueDay = t.dueDate->toTimeZone(zone).date();
        s.tasks << task;
    }
    for (const Delegation &d : assignments) {
        if (d.done)
            continue;
        Assignment a{d.title, d.person, std::nullopt, d.state};
        if (d.due)
            a.dueDay = d.due->toTimeZone(zone).date();
        s.assignments << a;
    }
    return s;
}

std::optional<Content> compose(const QDate &day, const Snapshot &snapshot, bool dayOff)
{
    QList<Snapshot::Task> due;
    qsizetype overdue = 0;
    for (const Snapshot::Task &t : snapshot.tasks) {
        if (!t.dueDay)
            continue;
        if (*t.dueDay == day)
            due << t;
        else if (!dayOff && *t.dueDay < day)
            ++overdue;
    }
    QList<const Snapshot::Assignment *> askers;
    QStringList duePeople;
    qsizetype late = 0;
    for (const Snapshot::Assignment &a : snapshot.assignments) {
        if (asks(a.state))
            askers << &a;
        if (!a.dueDay)
            continue;
        if (*a.dueDay == day && !duePeople.contains(a.person))
            duePeople << a.person;
        else if (!dayOff && *a.dueDay < day)
            ++late;
    }

    Content content;
    QStringList lines;
    if (!due.isEmpty()) {
        const qsizetype n = due.size();
        content.title = uiText("Доброе утро · %1 %2 сегодня").arg(n).arg(pluralForm(n, "дело", "дела", "дел"));
        std::stable_sort(due.begin(), due.end(), [](const Snapshot::Task &a, const Snapshot::Task &b) {
            return moreUrgent(a.priority, b.priority);
        });
        for (const Snapshot::Task &t : due.mid(0, briefTasksListed))
            lines << QStringLiteral("• ") + t.title;
    } else if (overdue > 0 || !askers.isEmpty() || late > 0 || !duePeople.isEmpty()) {
        content.title = uiText("Доброе утро");
    } else {
        return std::nullopt;
    }
    if (overdue > 0)
        lines << uiText("Просрочено: %1").arg(overdue);
    for (const Snapshot::Assignment *a : askers.mid(0, briefAskersListed))
        lines << uiText("%1 %2: %3")
                     .arg(a->person,
                          a->state == QLatin1String("help") ? uiText("просит помощи") : uiText("просит перенести срок"),
                          a->title);
    if (!duePeople.isEmpty()) {
        std::sort(duePeople.begin(), duePeople.end());
        lines << uiText("Сегодня срок у: ") + duePeople.join(QStringLiteral(", "));
    }
    if (late > 0)
        lines << uiText("Поручения с прошедшим сроком: %1").arg(late);
    content.body = lines.join(QLatin1Char('\n'));
    return content;
}

std::optional<NotificationRequest> scheduleDay(Slot slot, Days days, int n, const Snapshot &snapshot,
                                               const WorkSchedule &schedule, const QDateTime &now,
                                               const QTimeZone &zone)
{
    const QDate day = now.toTimeZone(zone).date().addDays(n);
    const QDateTime fire = wallTime(day, QTime(hour(slot), 0), zone);
    if (!fire.isValid() || fire <= now)
        return std::nullopt;
    if (!includes(days, fire, zone))
        return std::nullopt;
    const QDate contentDay = slot == Slot::Evening ? day.addDays(1) : day;
    const QDateTime contentMoment = slot == Slot::Evening ? wallTime(contentDay, QTime(hour(slot), 0), zone) : fire;
    const bool dayOff = !schedule.isWorkDay(contentMoment);
    const std::optional<Content> content = compose(contentDay, snapshot, dayOff);
    if (!content)
        return std::nullopt;

    QString heading = content->title;
    heading.replace(uiText("Доброе утро"), title(slot));
    if (slot == Slot::Evening)
        heading.replace(uiText(" сегодня"), uiText(" завтра"));

    NotificationRequest request;
    request.identifier = identifierPrefix + QLatin1Char('.') + raw(slot) + QLatin1Char('.') + QString::number(n);
    request.title = heading;
    request.body = content->body;
    request.fireDate = fire;
    request.sound = true;
    request.userInfo.insert(QStringLiteral("open"), QStringLiteral("brief"));
    return request;
}

QList<NotificationRequest> layOut(const QSet<QString> &enabledSlots, Days days, const QList<TaskItem> &tasks,
                                  const QList<Delegation> &assignments, const WorkSchedule &schedule,
                                  const QDateTime &now, const QTimeZone &zone)
{
    QList<NotificationRequest> requests;
    bool any = false;
    for (Slot slot : allSlots())
        any = any || enabledSlots.contains(raw(slot));
    if (!any)
        return requests;
    const Snapshot snapshot = Snapshot::of(tasks, assignments, zone);
    for (Slot slot : allSlots()) {
        if (!enabledSlots.contains(raw(slot)))
            continue;
        for (int n = 0; n < daysAhead; ++n)
            if (auto request = scheduleDay(slot, days, n, snapshot, schedule, now, zone))
                requests << *request;
    }
    return requests;
}

void schedule(NotificationCenter &center, const QSet<QString> &enabledSlots, Days days, const QList<TaskItem> &tasks,
              const QList<Delegation> &assignments, const WorkSchedule &workSchedule, const QDateTime &now,
              const QTimeZone &zone)
{
    center.replacePendingWithPrefix(identifierPrefix,
                                    layOut(enabledSlots, days, tasks, assignments, workSchedule, now, zone));
}

} // namespace dunmar::morningBrief
