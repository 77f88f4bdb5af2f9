#pragma once

#include "people/Person.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace dunmar {

struct CalendarEvent;
struct Meeting;
class Navigation;

// What the person card decides, as plain functions over a dossier.
namespace PersonCard {

// An account that is set and not empty.
bool isLinked(const Person &person);
// Has a phone or is linked: the call and message tiles look active.
bool isReachable(const Person &person);

// "tel:+<digits>" for a stored phone of 7 to 15 ASCII digits; none otherwise.
std::optional<QUrl> telLink(const QString &phone);
// "sms:+<digits>?body=<text>", the text percent-encoded but for the unreserved
// characters; none for a phone that fails the same check.
std::optional<QUrl> smsLink(const QString &phone, const QString &body);
// "<first name>, добрый день!" (the first name empty for a dossier no longer stored).
QString smsGreeting(const std::optional<Person> &stored);

// What a tap on "Позвонить" or "Написать" does when it does not open anything.
struct Hint {
    QString text;
    bool scrollToLink = false; // then the link section is scrolled to and pulsed
};
// The tiles left out where their only way needs an area not built here (in-app
// calls, chat): a linked dossier without a phone gets no call tile, a linked one
// no message tile.
bool showsCallTile(const Person &person);
bool showsMessageTile(const Person &person);
// The call tile's answer when there is no phone link to open.
Hint callHint(const Person &person);
Hint messageHint(const Person &person);

// "Знакомство": the place and the long date, the non-empty ones joined by " · ".
QString metText(const Person &person);

// The link section's explanation and the invite button's title.
QString linkExplanation(const std::optional<QDateTime> &lastSent);
QString inviteTitle(const std::optional<QDateTime> &lastSent);

// A picked contact's phone or e-mail differs from the recorded one.
bool contactConflicts(const Person &person, const Person::AttachedContact &pick);
// The dossier with the contact merged in: its phone and non-empty e-mail taken
// where the dossier has none, or always with `preferContact`; the contact attached.
Person applyContact(Person person, const Person::AttachedContact &contact, bool preferContact);
// The dossier without its contact; a phone or e-mail still equal to the contact's goes too.
Person detachContact(Person person);
// The conflict question's message: the formatted phone and the e-mail joined by " · ".
QString conflictMessage(const Person::AttachedContact &contact);

// The add button is enabled: something but spaces and tabs was typed.
bool canAddNote(const QString &typed);
// The note to add: the text trimmed of white space and line breaks; none when nothing remains.
std::optional<QString> noteToAdd(const QString &typed);

// The follow-up choices: label and days from today.
struct FollowChoice {
    QString label;
    int days;
};
QList<FollowChoice> followChoices();
// "Связался ✓" for a due follow-up, "Убрать" for one ahead, empty without one.
QString followUpEndTitle(const Person &person);
// The start of the day `days` calendar days after `today`, in the clock's zone.
QDateTime followUpDay(const QDate &today, int days);
// The contact reminder's notes: the subtitle, "Знакомство: <place>" and the last note, one per line.
QString reminderNotes(const Person &person);
// The reminder's hour: 9, 10 or 12; any other setting (off) gives 10.
int reminderHour(int setting);

// An assignment is the person's: its assignee's name lower-cased equals the
// dossier's name lower-cased, nothing trimmed or folded; `assigneeKey` is
// that form, for comparing many assignees with one name.
QString assigneeKey(const QString &name);
bool isAssignee(const QString &assignee, const QString &name);
// The new-meeting sheet with the person chosen (a fresh request each time).
void scheduleWith(Navigation *nav, const QString &name);

// The upcoming events that concern the person, in the store's order.
QList<CalendarEvent> sharedEvents(const QList<CalendarEvent> &upcoming, const QString &name);
// The recorded meetings with a speaker of the person's name, the first `limit`.
QList<Meeting> sharedMeetings(const QList<Meeting> &meetings, const QString &name, int limit = 6);

} // namespace PersonCard
} // namespace dunmar
