#include "reminders/CalendarStore.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/events/EventStore.h"

#include <QMetaObject>
#include <QUuid>

#include <algorithm>

namespace dunmar {

using events::EventStore;

namespace {

QString trimmedSpaces(const QString &text)
{
    // Spaces and tabs, not line breaks.
    const auto space = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype a = 0, b = text.size();
    while (a < b && space(text.at(a)))
        ++a;
    while (b > a && space(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

QString stemOf(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString word = (words.isEmpty() ? name : words.front()).toLower();
    const qsizetype n = word.size();
    const qsizetype keep = std::max<qsizetype>(n - 1, 3);
    return n <= keep ? word : word.left(keep);
}

} // namespace

CalendarStore::CalendarStore(std::shared_ptr<EventStore> store, QObject *parent)
    : QObject(parent), m_store(store ? std::move(store) : EventStore::shared())
{
    m_access = m_store->access() == EventStore::Access::Granted;
}

CalendarStore::~CalendarStore() = default;

void CalendarStore::setAccess(bool access)
{
    if (m_access == access)
        return;
    m_access = access;
    Q_EMIT accessChanged();
}

void CalendarStore::requestAccess()
{
    QMetaObject::invokeMethod(this, [this] {
        const auto answer = m_store->requestAccess(events::CalendarKind::Events);
        setAccess(answer.error.isEmpty() && answer.granted);
        if (m_access) {
            m_store->rescan();
            refresh();
        }
    }, Qt::QueuedConnection);
}

QStringList CalendarStore::eventCalendars() const
{
    QStringList ids;
    for (const events::Calendar &c : m_store->calendars(events::CalendarKind::Events))
        if (c.type != events::CalendarType::Subscribed && c.type != events::CalendarType::Birthday)
            ids << c.id;
    return ids; // empty: every calendar
}

QList<CalendarStore::Event> CalendarStore::span(const QDateTime &from, const QDateTime &to) const
{
    QList<events::Event> found = m_store->events(from, to, eventCalendars());
    std::stable_sort(found.begin(), found.end(), [](const events::Event &a, const events::Event &b) { return a.start < b.start; });
    QList<Event> out;
    for (const events::Event &e : found)
        out.push_back(makeEvent(e));
    return out;
}

void CalendarStore::refresh()
{
    if (!m_access)
        return;
    const QDateTime now = Clock::instance().now();
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = Clock::instance().localNow().date();
    QList<Event> found = span(today.startOfDay(zone), today.addDays(7).startOfDay(zone));
    found.removeIf([&](const Event &e) { return e.end <= now; });
    if (found != m_upcoming) {
        m_upcoming = std::move(found);
        Q_EMIT upcomingChanged();
    }
}

QList<CalendarStore::Event> CalendarStore::events(const QDateTime &from, const QDateTime &to) const
{
    if (!m_access)
        return {};
    return span(from, to);
}

QStringList CalendarStore::peopleFromNotes(const QString &notes)
{
    const QString ru = QString::fromUtf8("Участники:");
    const QString en = QStringLiteral("Participants:");
    for (const QString &line : notes.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        qsizetype cut = 0;
        if (line.startsWith(ru))
            cut = ru.size();
        else if (line.startsWith(en))
            cut = en.size();
        else
            continue;
        QStringList people;
        for (const QString &piece : line.mid(cut).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const QString name = trimmedSpaces(piece); !name.isEmpty())
                people << name;
        return people;
    }
    return {};
}

CalendarStore::Event CalendarStore::makeEvent(const events::Event &e) const
{
    Event out;
    for (const events::Attendee &a : e.attendees)
        if (!a.name.isEmpty())
            out.people << a.name;
    if (out.people.isEmpty() && e.notes)
        out.people = peopleFromNotes(*e.notes);
    out.id = e.id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : e.id;
    out.title = e.title ? *e.title : uiText("Встреча");
    out.start = e.start;
    out.end = e.end;
    out.isAllDay = e.allDay;
    if (e.location && !e.location->isEmpty())
        out.location = e.location;
    out.notes = e.notes;
    if (const auto calendar = m_store->calendar(e.calendarId); calendar && calendar->color)
        out.calendarColor = *calendar->color & 0xFFFFFF;
    return out;
}

std::optional<CalendarStore::Event> CalendarStore::addEvent(const QString &title, const QDateTime &start, qint64 minutes,
                                                            const QStringList &people, const std::optional<QString> &location,
                                                            const std::optional<QString> &note,
                                                            std::optional<qint64> secondAlarmMinutes)
{
    if (!m_access)
        return std::nullopt;
    const auto calendar = m_store->defaultCalendar(events::CalendarKind::Events);
    if (!calendar)
        return std::nullopt;
    events::Event e;
    e.calendarId = calendar->id;
    e.title = title;
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    if (location && !location->isEmpty())
        e.location = location;
    QStringList lines;
    if (!people.isEmpty())
        lines << (appLanguageIsEnglish() ? QStringLiteral("Participants: ") : QString::fromUtf8("Участники: ")) + people.join(QStringLiteral(", "));
    if (note && !note->isEmpty())
        lines << *note;
    lines << uiText("Назначено в Дунмаре");
    e.notes = lines.join(QLatin1Char('\n'));
    e.alarms.push_back(events::Alarm::before(900));
    if (secondAlarmMinutes && *secondAlarmMinutes != 15)
        e.alarms.push_back(events::Alarm::before(*secondAlarmMinutes * 60));
    if (const events::Result saved = m_store->saveEvent(e, events::Span::ThisEvent); !saved) {
        platform::log(QString::fromUtf8("встреча не сохранилась: ") + saved.error);
        return std::nullopt;
    }
    refresh();
    return makeEvent(e);
}

void CalendarStore::removeEvent(const QString &id)
{
    if (m_store->lookup(id) != events::Lookup::Found || !m_store->event(id))
        return;
    m_store->removeEvent(id, events::Span::ThisEvent);
    refresh();
}

QList<CalendarStore::Event> CalendarStore::findEvents(const QStringList &names, const std::optional<QDateTime> &day) const
{
    const QDateTime now = Clock::instance().now();
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = Clock::instance().localNow().date();
    QStringList stems;
    for (const QString &name : names)
        stems << stemOf(name);
    QList<Event> out;
    for (const Event &e : events(today.startOfDay(zone), now.toTimeZone(zone).addDays(60))) {
        if (e.isAllDay || e.start <= now.addSecs(-3600))
            continue;
        if (day && e.start.toTimeZone(zone).date() != day->toTimeZone(zone).date())
            continue;
        if (!stems.isEmpty()) {
            const QString text = (e.title + QLatin1Char(' ') + e.people.join(QLatin1Char(' '))).toLower();
            if (std::none_of(stems.cbegin(), stems.cend(), [&](const QString &s) { return text.contains(s); }))
                continue;
        }
        out.push_back(e);
    }
    return out;
}

bool CalendarStore::addAlarm(const QString &id, qint64 minutesBefore)
{
    auto e = m_store->lookup(id) == events::Lookup::Found ? m_store->event(id) : std::nullopt;
    if (!e)
        return false;
    e->alarms.push_back(events::Alarm::before(minutesBefore * 60));
    return bool(m_store->saveEvent(*e, events::Span::ThisEvent));
}

} // namespace dunmar
