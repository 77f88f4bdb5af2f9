#include "people/PersonCardRules.h"

#include "kit/DateFormat.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/Meeting.h"
#include "people/NameRules.h"
#include "people/PeopleListModel.h"
#include "people/Phone.h"
#include "platform/Clock.h"
#include "platform/PhoneLinks.h"
#include "reminders/CalendarStore.h"

#include <QHash>
#include <QStringList>

namespace dunmar::PersonCard {

namespace {

QString withName(const char *pattern, const QString &name)
{
    return uiText(pattern).replace(QStringLiteral("%1"), name);
}

} // namespace

bool isLinked(const Person &person)
{
    return person.account && !person.account->isEmpty();
}

bool isReachable(const Person &person)
{
    return person.phone.has_value() || isLinked(person);
}

std::optional<QUrl> telLink(const QString &phone)
{
    return telURL(phone);
}

std::optional<QUrl> smsLink(const QString &phone, const QString &body)
{
    return smsURL(phone, body);
}

QString smsGreeting(const std::optional<Person> &stored)
{
    const QString first = stored ? PeopleListModel::firstName(stored->name) : QString();
    return first + uiText(", добрый день!");
}

bool showsCallTile(const Person &person)
{
    return person.phone.has_value() || !isLinked(person);
}

bool showsMessageTile(const Person &person)
{
    return !isLinked(person);
}

Hint callHint(const Person &person)
{
    return {withName("Номера нет, а %1 пока не в Дунмаре. Прикрепите контакт или пригласите — тогда позвоните.", person.name),
            true};
}

Hint messageHint(const Person &person)
{
    if (person.phone)
        return {withName("%1 пока не в Дунмаре. Напишите SMS или пригласите — тогда переписка будет здесь.", person.name), true};
    return {withName("%1 пока не в Дунмаре — пригласите ссылкой или найдите по нику. Тогда переписка будет здесь.", person.name),
            true};
}

QString metText(const Person &person)
{
    QStringList parts;
    if (!person.metWhere.isEmpty())
        parts << person.metWhere;
    if (person.metAt)
        parts << longDateFormatter().format(*person.metAt);
    return parts.join(QStringLiteral(" · "));
}

QString linkExplanation(const std::optional<QDateTime> &lastSent)
{
    if (!lastSent)
        return uiText("Пригласите — когда откроет ссылку, досье свяжется само, и «Написать» откроет переписку.");
    return uiText("Приглашение отправлено ") + longDateFormatter().format(*lastSent).toLower()
        + uiText(". Когда откроет ссылку, досье свяжется само.");
}

QString inviteTitle(const std::optional<QDateTime> &lastSent)
{
    return lastSent ? uiText("Ещё раз") : uiText("Пригласить");
}

bool contactConflicts(const Person &person, const Person::AttachedContact &pick)
{
    const bool phones = pick.phone && person.phone && *pick.phone != *person.phone;
    const QString pickMail = pick.email.value_or(QString());
    const bool mails = !pickMail.isEmpty() && !person.email.isEmpty() && pickMail.toLower() != person.email.toLower();
    return phones || mails;
}

Person applyContact(Person person, const Person::AttachedContact &contact, bool preferContact)
{
    if (contact.phone && (preferContact || !person.phone))
        person.phone = contact.phone;
    if (contact.email && !contact.email->isEmpty() && (preferContact || person.email.isEmpty()))
        person.email = *contact.email;
    person.contact = contact;
    return person;
}

Person detachContact(Person person)
{
    if (!person.contact)
        return person;
    const Person::AttachedContact contact = *person.contact;
    if (contact.phone && person.phone == contact.phone)
        person.phone.reset();
    if (contact.email && person.email == *contact.email)
        person.email.clear();
    person.contact.reset();
    return person;
}

QString conflictMessage(const Person::AttachedContact &contact)
{
    QStringList parts;
    if (contact.phone)
        parts << formatPhone(*contact.phone);
    if (contact.email)
        parts << *contact.email;
    return parts.join(QStringLiteral(" · "));
}

bool canAddNote(const QString &typed)
{
    for (const QChar c : typed)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    return false;
}

std::optional<QString> noteToAdd(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QList<FollowChoice> followChoices()
{
    return {{uiText("Завтра"), 1}, {uiText("Через неделю"), 7}, {uiText("Через месяц"), 30}};
}

QString followUpEndTitle(const Person &person)
{
    if (!person.followUp)
        return {};
    return person.isFollowUpDue() ? uiText("Связался ✓") : uiText("Убрать");
}

QDateTime followUpDay(const QDate &today, int days)
{
    return today.addDays(days).startOfDay(Clock::instance().timeZone());
}

QString reminderNotes(const Person &person)
{
    QStringList lines;
    if (const QString sub = person.subtitle(); !sub.isEmpty())
        lines << sub;
    if (!person.metWhere.isEmpty())
        lines << uiText("Знакомство: ") + person.metWhere;
    if (!person.notes.isEmpty() && !person.notes.last().text.isEmpty())
        lines << person.notes.last().text;
    return lines.join(QLatin1Char('\n'));
}

int reminderHour(int setting)
{
    return (setting == 9 || setting == 10 || setting == 12) ? setting : 10;
}

QList<CalendarEvent> sharedEvents(const QList<CalendarEvent> &upcoming, const QString &name)
{
    QList<CalendarEvent> out;
    for (const CalendarEvent &event : upcoming)
        if (eventMentions(event.title, event.people, name))
            out << event;
    return out;
}

QString assigneeKey(const QString &name)
{
    return name.toLower();
}

bool isAssignee(const QString &assignee, const QString &name)
{
    return assigneeKey(assignee) == assigneeKey(name);
}

void scheduleWith(Navigation *nav, const QString &name)
{
    if (!nav)
        return;
    ScheduleDraft draft;
    draft.id = QUuid::createUuid();
    draft.people = QStringList{name};
    nav->setScheduleDraft(draft);
}

QList<Meeting> sharedMeetings(const QList<Meeting> &meetings, const QString &name, int limit)
{
    QList<Meeting> out;
    QHash<QString, bool> matches; // speaker names repeat from meeting to meeting
    const auto matching = [&](const QString &speaker) {
        auto it = matches.constFind(speaker);
        if (it == matches.cend())
            it = matches.insert(speaker, namesMatch(speaker, name));
        return *it;
    };
    for (const Meeting &meeting : meetings) {
        if (out.size() >= limit)
            break;
        for (const Speaker &speaker : meeting.speakers) {
            if (matching(speaker.name)) {
                out << meeting;
                break;
            }
        }
    }
    return out;
}

} // namespace dunmar::PersonCard
