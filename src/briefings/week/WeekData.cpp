#include "briefings/week/WeekData.h"

#include "briefings/week/WeekReport.h"
#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "tasks/DueLabels.h"

#include <QHash>

#include <algorithm>

namespace dunmar {

namespace {

constexpr qsizetype maxDoneTitles = 25;
constexpr qsizetype maxSlipped = 12;
constexpr qsizetype maxUpcoming = 12;
constexpr qsizetype maxMeetingRows = 8;
constexpr qsizetype maxPersonTitles = 5;
constexpr qsizetype summaryGraphemes = 280;
constexpr qsizetype maxDecisions = 4;

QString weekDayKey(const QDate &day)
{
    // QDate's own formatting uses the C locale: digits and dashes whatever the user's locale.
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The first moments of the fourteen days from last Monday to this Sunday, and
// the one after: a moment falls on day i of the two weeks when it lies in
// [edges[i], edges[i + 1]).
struct TwoWeekDays {
    std::array<qint64, 15> edges{};

    TwoWeekDays(const QDate &previousMonday, const QTimeZone &zone)
    {
        for (int i = 0; i < 15; ++i)
            edges[size_t(i)] = previousMonday.addDays(i).startOfDay(zone).toMSecsSinceEpoch();
    }
    // 0 to 13, or -1 outside the two weeks.
    int indexOf(const QDateTime &moment) const
    {
        const qint64 ms = moment.toMSecsSinceEpoch();
        if (ms < edges.front() || ms >= edges.back())
            return -1;
        const auto it = std::upper_bound(edges.begin(), edges.end(), ms);
        return int(it - edges.begin()) - 1;
    }
};

void countDay(const TwoWeekDays &days, const QDateTime &moment, WeekData::Days &previous, WeekData::Days &current)
{
    const int i = days.indexOf(moment);
    if (i < 0)
        return;
    if (i < 7)
        ++previous[size_t(i)];
    else
        ++current[size_t(i - 7)];
}

qint64 daySum(const WeekData::Days &days)
{
    qint64 sum = 0;
    for (const qint64 v : days)
        sum += v;
    return sum;
}

qint64 streakEndingToday(const QDate &today, const QSet<QString> &doneDays)
{
    QDate day = doneDays.contains(weekDayKey(today)) ? today : today.addDays(-1);
    qint64 streak = 0;
    while (doneDays.contains(weekDayKey(day))) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

QString weekRangeText(const QDateTime &start, const QDateTime &now, const QTimeZone &zone)
{
    const bool english = appLanguageIsEnglish();
    const DateFormatter &f = english ? cachedDateFormatter(localizedDateFormat(QStringLiteral("d MMMM"), true),
                                                           QStringLiteral("en_US"), false)
                                     : cachedDateFormatter(QStringLiteral("d MMMM"), QStringLiteral("ru_RU"), false);
    return f.format(start, zone) + QStringLiteral(" — ") + f.format(now, zone);
}

} // namespace

QDateTime startOfWeek(const QDateTime &moment, const QTimeZone &zone)
{
    const QDate day = moment.toTimeZone(zone).date();
    const QDateTime start = day.addDays(1 - day.dayOfWeek()).startOfDay(zone);
    return start.isValid() ? start : day.startOfDay(zone);
}

qint64 longestDayRun(const QSet<QString> &doneDays)
{
    QList<QDate> days;
    days.reserve(doneDays.size());
    for (const QString &key : doneDays) {
        const QDate d = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            days.append(d);
    }
    std::sort(days.begin(), days.end());
    qint64 best = 0, run = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        run = (i > 0 && days[i - 1].daysTo(days[i]) == 1) ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

qint64 WeekData::activeDays() const
{
    return qint64(std::count(active.begin(), active.end(), true));
}

bool WeekData::hasActivity() const
{
    return daySum(tasks) + daySum(meetings) + daySum(assignments) > 0 || activeDays() > 0;
}

WeekData WeekData::build(const WeekSources &sources, const QDateTime &moment)
{
    const QTimeZone zone = Clock::instance().timeZone();
    WeekData w;
    w.now = moment;
    w.start = startOfWeek(moment, zone);
    const QDate monday = w.start.toTimeZone(zone).date();
    const QDate previousMonday = monday.addDays(-7);
    const QDateTime weekEnd = monday.addDays(7).startOfDay(zone);
    const QDateTime previousStart = previousMonday.startOfDay(zone);
    const QDateTime samePointLastWeek = previousStart.addMSecs(w.start.msecsTo(moment));
    const QDate todayDate = moment.toTimeZone(zone).date();
    const QDateTime startOfToday = todayDate.startOfDay(zone);
    const QDateTime upcomingEnd = todayDate.addDays(8).startOfDay(zone);
    w.today = int(std::clamp<qint64>(monday.daysTo(todayDate), 0, 6));

    const TwoWeekDays days(previousMonday, zone);
    const qint64 spanFrom = previousStart.toMSecsSinceEpoch();
    const qint64 spanTo = samePointLastWeek.toMSecsSinceEpoch();
    const auto inSpan = [&](const QDateTime &t) {
        const qint64 ms = t.toMSecsSinceEpoch();
        return ms >= spanFrom && ms < spanTo;
    };
    const auto inWeek = [&](const QDateTime &t) { return t.isValid() && t >= w.start && t < weekEnd; };

    for (const TaskItem &t : sources.tasks) {
        if (t.done) {
            if (t.doneAt) {
                countDay(days, *t.doneAt, w.prevTasks, w.tasks);
                w.prevSpan.tasks += inSpan(*t.doneAt);
                if (w.doneTitles.size() < maxDoneTitles && inWeek(*t.doneAt))
                    w.doneTitles.append(t.title);
            }
            continue;
        }
        if (t.dueDate) {
            if (*t.dueDate < startOfToday) {
                if (w.slipped.size() < maxSlipped)
                    w.slipped.append(t.title + QStringLiteral(" — ") + dueLabel(*t.dueDate));
            } else if (*t.dueDate < upcomingEnd && w.upcoming.size() < maxUpcoming) {
                w.upcoming.append(t.title + QStringLiteral(" (") + dueLabel(*t.dueDate) + u')');
            }
        } else if (t.priority == TaskItem::Priority::Urgent && w.upcoming.size() < maxUpcoming) {
            w.upcoming.append(t.title + QStringLiteral(" (") + t.due + u')');
        }
    }

    for (const Meeting &m : sources.meetings) {
        if (m.status == Meeting::Status::Failed)
            continue;
        countDay(days, m.createdAt, w.prevMeetings, w.meetings);
        w.prevSpan.meetings += inSpan(m.createdAt);
        if (m.status == Meeting::Status::Ready && w.meetingRows.size() < maxMeetingRows && inWeek(m.createdAt))
            w.meetingRows.append(
                WeekMeetingRow{m.title, leftGraphemes(m.summary, summaryGraphemes), m.decisions.mid(0, maxDecisions)});
    }

    // People in the order their names first appear; counted in one pass.
    QHash<QString, qsizetype> personIndex;
    QList<WeekPerson> everyone;
    for (const Delegation &d : sources.assignments) {
        if (d.done && d.doneAt) {
            countDay(days, *d.doneAt, w.prevAssignments, w.assignments);
            w.prevSpan.assignments += inSpan(*d.doneAt);
        }
        auto found = personIndex.constFind(d.person);
        if (found == personIndex.constEnd()) {
            found = personIndex.insert(d.person, everyone.size());
            everyone.append(WeekPerson{d.person});
        }
        WeekPerson &p = everyone[*found];
        if (d.done) {
            if (d.doneAt && inWeek(*d.doneAt)) {
                ++p.done;
                if (p.doneTitles.size() < maxPersonTitles)
                    p.doneTitles.append(d.title);
            }
        } else {
            ++p.open;
            if (d.due && *d.due < startOfToday) {
                ++p.late;
                if (p.lateTitles.size() < maxPersonTitles)
                    p.lateTitles.append(d.title + QStringLiteral(" (") + dueLabel(*d.due) + u')');
            }
        }
    }
    for (WeekPerson &p : everyone) {
        if (p.open > 0 || p.done > 0)
            w.people.append(std::move(p));
    }
    WeekReport::sortPeople(w.people);

    for (int i = 0; i < 7; ++i) {
        w.active[size_t(i)] = sources.doneDays.contains(weekDayKey(monday.addDays(i)));
        w.prevActive[size_t(i)] = sources.doneDays.contains(weekDayKey(previousMonday.addDays(i)));
    }
    for (int i = 0; i <= w.today; ++i)
        w.prevSpan.active += w.prevActive[size_t(i)];

    w.streak = streakEndingToday(todayDate, sources.doneDays);
    w.best = longestDayRun(sources.doneDays);
    w.key = weekDayKey(monday);
    w.range = weekRangeText(w.start, moment, zone);
    return w;
}

} // namespace dunmar
