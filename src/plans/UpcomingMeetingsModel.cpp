#include "plans/UpcomingMeetingsModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"

#include <QUuid>

namespace dunmar {

UpcomingMeetingsModel::UpcomingMeetingsModel(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel(this)), m_watch(new MomentWatch(this))
{
    connect(m_watch, &MomentWatch::reached, this, &UpcomingMeetingsModel::rebuild);
}

void UpcomingMeetingsModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT storesChanged();
}

void UpcomingMeetingsModel::setCalendar(CalendarStore *calendar)
{
    if (!retarget(this, m_calendar, calendar))
        return;
    if (calendar) {
        connect(calendar, &CalendarStore::upcomingChanged, this, &UpcomingMeetingsModel::rebuild);
        connect(calendar, &CalendarStore::accessChanged, this, &UpcomingMeetingsModel::rebuild);
    }
    rebuild();
    Q_EMIT storesChanged();
}

void UpcomingMeetingsModel::setHost(PlanHost *host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT storesChanged();
}

QList<CalendarEvent> UpcomingMeetingsModel::listed(const QList<CalendarEvent> &upcoming)
{
    QList<CalendarEvent> out;
    for (const CalendarEvent &e : upcoming) {
        if (out.size() == rowsMax)
            break;
        if (!e.isAllDay)
            out << e;
    }
    return out;
}

bool UpcomingMeetingsModel::isLive(const CalendarEvent &event, const QDateTime &now)
{
    if (event.start <= now && event.end > now)
        return true;
    const qint64 minutes = now.msecsTo(event.start) / 60000; // truncated toward zero
    return minutes >= 0 && minutes <= 15;
}

QString UpcomingMeetingsModel::dayLabel(const QDateTime &start, const QDateTime &localNow)
{
    const QDate day = start.toTimeZone(localNow.timeZone()).date();
    if (day == localNow.date())
        return uiText("сегодня");
    if (day == localNow.date().addDays(1))
        return uiText("завтра");
    return weekdayFormatter().format(start, localNow.timeZone());
}

QString UpcomingMeetingsModel::detailLine(const CalendarEvent &event)
{
    QStringList parts;
    if (!event.people.isEmpty())
        parts << event.people.join(QStringLiteral(", "));
    if (event.location && !event.location->isEmpty())
        parts << *event.location;
    return parts.join(QStringLiteral(" · "));
}

QString UpcomingMeetingsModel::recordChip(const CalendarEvent &event, const QDateTime &now)
{
    if (!isLive(event, now))
        return {};
    return event.start <= now ? uiText("Идёт · записать") : uiText("Скоро · записать");
}

QVariantMap UpcomingMeetingsModel::rowFor(const CalendarEvent &event, const QDateTime &localNow, bool last)
{
    const QString time = timeFormatter().format(event.start, localNow.timeZone());
    const QString day = dayLabel(event.start, localNow);
    const QString detail = detailLine(event);
    QStringList spoken{time, day, event.title};
    if (!detail.isEmpty())
        spoken << detail;
    return {{QStringLiteral("id"), event.id},
            {QStringLiteral("time"), time},
            {QStringLiteral("day"), day},
            {QStringLiteral("live"), isLive(event, localNow)},
            {QStringLiteral("title"), event.title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("color"), QStringLiteral("#%1").arg(event.calendarColor & 0xFFFFFF, 6, 16, QLatin1Char('0'))},
            {QStringLiteral("last"), last},
            {QStringLiteral("record"), recordChip(event, localNow)},
            {QStringLiteral("deleteQuestion"), uiText("Удалить «%1»?").arg(event.title)},
            {QStringLiteral("accessibleName"), spoken.join(QStringLiteral(", "))}};
}

void UpcomingMeetingsModel::rebuild()
{
    QString state = QStringLiteral("connect");
    QList<QVariantMap> rows;
    QList<QDateTime> moments;
    if (m_calendar && m_calendar->access()) {
        const QDateTime now = Clock::instance().localNow();
        const QList<CalendarEvent> shown = listed(m_calendar->upcoming());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            rows << rowFor(shown[i], now, i + 1 == shown.size());
            // A row turns live just under 16 minutes before its start and
            // stops at its end.
            moments << shown[i].start.addMSecs(-(16 * 60000 - 1)) << shown[i].start << shown[i].end;
        }
        state = rows.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    }
    m_rows->setRows(std::move(rows));
    m_watch->watch(moments);
    if (m_state != state) {
        m_state = state;
        Q_EMIT stateChanged();
    }
}

int UpcomingMeetingsModel::timeWidth()
{
    return appLanguageIsEnglish() ? 64 : 48;
}

void UpcomingMeetingsModel::schedule()
{
    if (m_nav)
        m_nav->setScheduleDraft({QUuid::createUuid(), {}, QString()});
}

void UpcomingMeetingsModel::connectCalendar()
{
    if (m_calendar)
        m_calendar->requestAccess();
}

void UpcomingMeetingsModel::shown()
{
    if (m_calendar)
        m_calendar->refresh();
}

std::optional<CalendarEvent> UpcomingMeetingsModel::eventOf(const QString &id) const
{
    if (!m_calendar)
        return std::nullopt;
    for (const CalendarEvent &e : m_calendar->upcoming())
        if (e.id == id)
            return e;
    return std::nullopt;
}

void UpcomingMeetingsModel::record(const QString &id)
{
    if (const auto event = eventOf(id); event && m_host && m_host->hooks.recordMeeting)
        m_host->hooks.recordMeeting(*event);
}

void UpcomingMeetingsModel::prepare(const QString &id)
{
    if (const auto event = eventOf(id); event && m_host)
        m_host->setBriefEvent(*event);
}

void UpcomingMeetingsModel::remove(const QString &id)
{
    if (m_calendar)
        m_calendar->removeEvent(id);
}

} // namespace dunmar
