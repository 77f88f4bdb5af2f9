#include "plans/ScheduleSheetModel.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"
#include "meetings/MeetingPlan.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "platform/WallTime.h"
#include "reminders/ReminderPhrase.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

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

void ScheduleSheetModel::setPeopleStore(PeopleStore *store)
{
    if (m_peopleStore == store)
        return;
    if (m_peopleStore)
        disconnect(m_peopleStore, nullptr, this, nullptr);
    m_peopleStore = store;
    if (store)
        connect(store, &PeopleStore::peopleChanged, this, &ScheduleSheetModel::changed);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

void ScheduleSheetModel::setTeam(TeamStore *team)
{
    if (m_team == team)
        return;
    if (m_team)
        disconnect(m_team, nullptr, this, nullptr);
    m_team = team;
    if (team)
        connect(team, &TeamStore::itemsChanged, this, &ScheduleSheetModel::changed);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

void ScheduleSheetModel::setMembers(TeamMembers *members)
{
    if (m_members == members)
        return;
    if (m_members)
        disconnect(m_members, nullptr, this, nullptr);
    m_members = members;
    if (members)
        connect(members, &TeamMembers::changed, this, &ScheduleSheetModel::changed);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

void ScheduleSheetModel::setHost(PlanHost *host)
{
    if (m_host == host)
        return;
    m_host = host;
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

QStringList ScheduleSheetModel::suggestedFor(const QStringList &team, const QStringList &dossier,
                                             const QStringList &frequent, const QStringList &chosen)
{
    static constexpr qsizetype shownMax = 12;
    QStringList out;
    QSet<QString> seen;
    for (const QStringList *source : {&team, &dossier, &frequent})
        for (const QString &name : *source) {
            if (out.size() == shownMax)
                break;
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                out << name;
            }
        }
    // A name chosen twice still has one chip.
    for (const QString &name : chosen)
        if (!seen.contains(name.toLower()) && !out.contains(name))
            out << name;
    return out;
}

QStringList ScheduleSheetModel::suggestedPeople() const
{
    QStringList team;
    if (m_members)
        for (const cloud::Member &member : m_members->members())
            if (!member.me)
                team << member.name;
    QStringList dossier;
    if (m_peopleStore)
        for (const Person &person : m_peopleStore->people().mid(0, 8))
            dossier << person.name;
    return suggestedFor(team, dossier, m_team ? m_team->frequentNames() : QStringList(), m_people);
}

QVariantList ScheduleSheetModel::chips() const
{
    QVariantList out;
    for (const QString &name : suggestedPeople())
        out << QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("on"), m_people.contains(name)}};
    return out;
}

namespace {

// Lower case with "ё" read as "е".
QString scheduleFolded(const QString &text)
{
    QString out = text.toLower();
    out.replace(u'ё', u'е');
    return out;
}

// The runs of letters and digits of a text, folded.
QStringList scheduleWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : scheduleFolded(text)) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

} // namespace

namespace {

// Whether a name is named among the phrase's words: the name's first word,
// its first four letters opening a word ("Иван" in "с Иваном"), a shorter
// one standing as a whole word. No allocation: it runs over the whole dossier.
bool scheduleNamedIn(const QStringList &words, const QString &name)
{
    char16_t key[4];
    qsizetype length = 0;
    bool whole = false; // the first word ended before four letters
    for (const QChar c : name) {
        if (!c.isLetterOrNumber()) {
            if (length > 0) {
                whole = true;
                break;
            }
            continue;
        }
        const QChar lower = c.toLower();
        key[length++] = lower == u'ё' ? u'е' : lower.unicode();
        if (length == 4)
            break;
    }
    if (length == 0)
        return false;
    if (length < 4)
        whole = true;
    const QStringView stem(key, length);
    return std::any_of(words.begin(), words.end(), [&](const QString &w) {
        return whole ? QStringView(w) == stem : QStringView(w).startsWith(stem);
    });
}

} // namespace

bool ScheduleSheetModel::phraseNames(const QString &phrase, const QString &name)
{
    return scheduleNamedIn(scheduleWords(phrase), name);
}

QStringList ScheduleSheetModel::attendeesFor(const QStringList &chosen, const QString &phrase, const QStringList &dossier)
{
    QStringList out = chosen;
    const QStringList words = scheduleWords(phrase);
    if (words.isEmpty())
        return out;
    QSet<QString> taken(chosen.cbegin(), chosen.cend());
    for (const QString &name : dossier)
        if (!taken.contains(name) && scheduleNamedIn(words, name)) {
            taken.insert(name);
            out << name;
        }
    return out;
}

QString ScheduleSheetModel::mood() const
{
    if (m_scheduled)
        return QStringLiteral("happy");
    return m_phrase.isEmpty() ? QStringLiteral("idle") : QStringLiteral("listening");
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

void ScheduleSheetModel::addPicked(const QString &name, const QString &phone)
{
    if (name.trimmed().isEmpty())
        return;
    if (m_peopleStore)
        m_peopleStore->findOrAdd(name, phone.isEmpty() ? std::nullopt : std::optional(phone));
    if (m_people.contains(name))
        return;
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
    QStringList dossier;
    if (m_peopleStore)
        for (const Person &person : m_peopleStore->people())
            dossier << person.name;
    const QStringList attendees = attendeesFor(m_people, m_phrase, dossier);
    // Participants the dossier does not know join it, even when the event then fails.
    if (m_peopleStore)
        for (const QString &name : attendees) {
            if (m_peopleStore->findByName(name) || name.trimmed().isEmpty())
                continue;
            Person person;
            person.id = QUuid::createUuid();
            person.name = name.trimmed();
            person.createdAt = Clock::instance().now();
            m_peopleStore->insertFront(person); // saves
        }
    const std::optional<CalendarEvent> event =
        m_calendar->addEvent(title(), start(), m_minutes, attendees, m_place.isEmpty() ? std::nullopt : std::optional(m_place));
    if (!event) {
        if (m_nav)
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Встреча не сохранилась — нет доступа к Календарю"));
        return;
    }
    m_scheduled = true;
    Q_EMIT changed();
    close();
    if (m_host && m_host->hooks.celebrateDone)
        m_host->hooks.celebrateDone();
    if (m_nav)
        m_nav->showNotice(QStringLiteral("calendar.badge.checkmark"),
                          uiText("Назначено: %1").arg(shortDayTimeFormatter().format(event->start, Clock::instance().timeZone())));
    // The host outlives the sheet, which is gone by the time the invitation comes up.
    if (!attendees.isEmpty() && m_host) {
        PlanHost *host = m_host;
        Timer::singleShot(inviteDelayMs, host, [host, event = *event] { shareInvite(host, event); });
    }
}

void ScheduleSheetModel::shareInvite(PlanHost *host, const CalendarEvent &event)
{
    const QString signature = host->hooks.myName ? host->hooks.myName() : QString();
    host->offerShare({inviteText(event, signature)}, QString());
}

void ScheduleSheetModel::close()
{
    if (m_nav)
        m_nav->clearScheduleDraft();
}

} // namespace dunmar
