#include "plans/ScheduleSheetModel.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"
#include "meetings/MeetingPlan.h"
#include "platform/Clock.h"
#include "platform/WallTime.h"
#include "reminders/ReminderPhrase.h"

namespace dunmar {

ScheduleSheetModel::ScheduleSheetModel(QObject *parent) : QObject(parent) {}

void ScheduleSheetModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT storesChanged();
}

void ScheduleSheetModel::setCalendar(CalendarStore *calendar)
{
    if (m_calendar == calendar)
        return;
    m_calendar = calendar;
    Q_EMIT storesChanged();
}

void ScheduleSheetModel::setPhrase(const QString &phrase)
{
    if (m_phrase == phrase)
        return;
    m_phrase = phrase;
    Q_EMIT changed();
}

void ScheduleSheetModel::setPlace(const QString &place)
{
    if (m_place == place)
        return;
    m_place = place;
    Q_EMIT changed();
}

void ScheduleSheetModel::setMinutes(int minutes)
{
    if (m_minutes == minutes || !durationChoices().contains(minutes))
        return;
    m_minutes = minutes;
    Q_EMIT changed();
}

void ScheduleSheetModel::setSignature(const QString &signature)
{
    if (m_signature == signature)
        return;
    m_signature = signature;
    Q_EMIT changed();
}

const QList<int> &ScheduleSheetModel::durationChoices()
{
    static const QList<int> choices{15, 30, 45, 60, 90, 120};
    return choices;
}

QString ScheduleSheetModel::durationChip(int minutes)
{
    if (minutes < 60)
        return uiText("%1 мин").arg(minutes);
    if (minutes == 60)
        return uiText("1 ч");
    if (minutes == 90)
        return uiText("1,5 ч");
    return uiText("2 ч");
}

QVariantList ScheduleSheetModel::durations() const
{
    QVariantList out;
    for (int m : durationChoices())
        out << QVariantMap{{QStringLiteral("minutes"), m}, {QStringLiteral("label"), durationChip(m)},
                           {QStringLiteral("on"), m == m_minutes}};
    return out;
}

QVariantList ScheduleSheetModel::chips() const
{
    QVariantList out;
    QStringList shown;
    for (const QString &name : m_offered) {
        if (shown.contains(name, Qt::CaseInsensitive))
            continue;
        shown << name;
        out << QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("on"), m_people.contains(name)}};
    }
    return out;
}

QDateTime ScheduleSheetModel::startFor(const QString &phrase, const QDateTime &now)
{
    const QTimeZone zone = now.timeZone();
    const ReminderPhrase::Parsed parsed = ReminderPhrase::parse(phrase, now);
    if (parsed.due && parsed.hasTime)
        return *parsed.due;
    const QDateTime base = parsed.due.value_or(now);
    if (base.toTimeZone(zone).date() == now.date()) {
        const QDateTime later = now.addSecs(3600);
        const QDateTime top = wallTime(later.date(), QTime(later.time().hour(), 0), zone);
        return top.isValid() ? top : later;
    }
    const QDateTime ten = wallTime(base.toTimeZone(zone).date(), QTime(10, 0), zone);
    return ten.isValid() ? ten : base;
}

QString ScheduleSheetModel::titleFor(const QString &phrase, const QStringList &people)
{
    const QString said = ReminderPhrase::parse(phrase, Clock::instance().localNow()).title.trimmed();
    if (!said.isEmpty())
        return tidySentence(said);
    if (!people.isEmpty())
        return uiText("Встреча: %1").arg(people.join(QStringLiteral(", ")));
    return uiText("Встреча");
}

QDateTime ScheduleSheetModel::start() const
{
    return m_pickedDay ? m_day : startFor(m_phrase, Clock::instance().localNow());
}

QDate ScheduleSheetModel::startDay() const
{
    return start().toTimeZone(Clock::instance().timeZone()).date();
}

int ScheduleSheetModel::startHour() const
{
    return start().toTimeZone(Clock::instance().timeZone()).time().hour();
}

int ScheduleSheetModel::startMinute() const
{
    return start().toTimeZone(Clock::instance().timeZone()).time().minute();
}

void ScheduleSheetModel::pickDay(QDate day)
{
    if (!day.isValid())
        return;
    const QTime at = start().toTimeZone(Clock::instance().timeZone()).time();
    const QDateTime picked = wallTime(day, QTime(at.hour(), at.minute()), Clock::instance().timeZone());
    if (!picked.isValid())
        return;
    m_day = picked;
    m_pickedDay = true;
    Q_EMIT changed();
}

void ScheduleSheetModel::pickTime(int hour, int minute)
{
    const QTime at(hour, minute);
    if (!at.isValid())
        return;
    const QDateTime picked = wallTime(startDay(), at, Clock::instance().timeZone());
    if (!picked.isValid())
        return;
    m_day = picked;
    m_pickedDay = true;
    Q_EMIT changed();
}

QString ScheduleSheetModel::whenLine() const
{
    return uiText("%1 · %2 мин").arg(dayTimeFormatter().format(start(), Clock::instance().timeZone())).arg(m_minutes);
}

QString ScheduleSheetModel::inviteText(const CalendarEvent &event, const QString &signature)
{
    QStringList lines{uiText("Приглашаю на встречу: %1").arg(event.title),
                      uiText("Когда: %1").arg(dayTimeFormatter().format(event.start, Clock::instance().timeZone()))};
    if (event.location && !event.location->isEmpty())
        lines << uiText("Где: %1").arg(*event.location);
    if (!signature.isEmpty())
        lines << QStringLiteral("— ") + signature;
    return lines.join(u'\n');
}

void ScheduleSheetModel::applyDraft(const QStringList &people, const QString &title)
{
    m_offered = people;
    m_people = people;
    if (!title.isEmpty())
        m_phrase = title;
    m_focusPhrase = title.isEmpty();
    Q_EMIT changed();
}

void ScheduleSheetModel::togglePerson(const QString &name)
{
    if (m_people.contains(name))
        m_people.removeAll(name);
    else
        m_people << name;
    Q_EMIT changed();
}

void ScheduleSheetModel::schedule()
{
    if (!m_calendar)
        return;
    if (!m_calendar->access()) {
        m_calendar->requestAccess();
        return;
    }
    const std::optional<CalendarEvent> event =
        m_calendar->addEvent(title(), start(), m_minutes, m_people, m_place.isEmpty() ? std::nullopt : std::optional(m_place));
    if (!event) {
        if (m_nav)
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Встреча не сохранилась — нет доступа к Календарю"));
        return;
    }
    if (m_nav)
        m_nav->showNotice(QStringLiteral("calendar.badge.checkmark"),
                          uiText("Назначено: %1").arg(shortDayTimeFormatter().format(event->start, Clock::instance().timeZone())));
    if (m_people.isEmpty()) {
        close();
        return;
    }
    m_invitation = inviteText(*event, m_signature);
    Q_EMIT invitationChanged();
}

void ScheduleSheetModel::finishInvitation()
{
    m_invitation.clear();
    Q_EMIT invitationChanged();
    close();
}

void ScheduleSheetModel::close()
{
    if (m_nav)
        m_nav->clearScheduleDraft();
}

} // namespace dunmar
