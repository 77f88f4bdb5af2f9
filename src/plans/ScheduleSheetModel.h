#pragma once

#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "plans/PlanHost.h"
#include "reminders/CalendarStore.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The new-meeting sheet: the phrase, the participants (the team, the
// dossier's first people, the frequent assignees, a contact from the book),
// the start and the length. "Назначить" brings in the dossier people the
// phrase names, adds the participants the dossier lacks to it, puts the
// meeting into Dunmar's calendar with a 15-minute alarm, closes the sheet,
// celebrates and, with participants, has the host offer the invitation for
// sharing a moment later, once the sheet has gone.
class ScheduleSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY storesChanged)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY storesChanged)
    Q_PROPERTY(dunmar::PeopleStore *people READ peopleStore WRITE setPeopleStore NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TeamMembers *members READ members WRITE setMembers NOTIFY storesChanged)
    Q_PROPERTY(dunmar::PlanHost *host READ host WRITE setHost NOTIFY storesChanged)
    Q_PROPERTY(QString phrase READ phrase WRITE setPhrase NOTIFY changed)
    Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY changed)
    Q_PROPERTY(QStringList chosen READ people NOTIFY changed)
    // Each {"name", "on"}: the suggested names, then the chosen ones none of
    // them matches.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // Each {"minutes", "label", "on"}.
    Q_PROPERTY(QVariantList durations READ durations NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QDateTime start READ start NOTIFY changed)
    // The start's day, hour and minute in the user's zone, for the picker.
    Q_PROPERTY(QDate startDay READ startDay NOTIFY changed)
    Q_PROPERTY(int startHour READ startHour NOTIFY changed)
    Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
    // Set once the picker was used: the start no longer follows the phrase.
    Q_PROPERTY(bool pickedDay READ pickedDay NOTIFY changed)
    // "<day and time> · <minutes> мин"
    Q_PROPERTY(QString whenLine READ whenLine NOTIFY changed)
    // The phrase field takes the keyboard: only for a request without a title.
    Q_PROPERTY(bool focusPhrase READ focusPhrase NOTIFY changed)
    // The mascot's face: "idle", "listening" while there is a phrase,
    // "happy" once the meeting is in the calendar.
    Q_PROPERTY(QString mood READ mood NOTIFY changed)
public:
    explicit ScheduleSheetModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    CalendarStore *calendar() const { return m_calendar; }
    void setCalendar(CalendarStore *calendar);
    PeopleStore *peopleStore() const { return m_peopleStore; }
    void setPeopleStore(PeopleStore *store);
    TeamStore *team() const { return m_team; }
    void setTeam(TeamStore *team);
    TeamMembers *members() const { return m_members; }
    void setMembers(TeamMembers *members);
    PlanHost *host() const { return m_host; }
    void setHost(PlanHost *host);
    QString phrase() const { return m_phrase; }
    void setPhrase(const QString &phrase);
    QString place() const { return m_place; }
    void setPlace(const QString &place);
    int minutes() const { return m_minutes; }
    void setMinutes(int minutes);
    QStringList people() const { return m_people; }
    QVariantList chips() const;
    QVariantList durations() const;
    QString title() const { return titleFor(m_phrase, m_people); }
    QDateTime start() const;
    QDate startDay() const;
    int startHour() const;
    int startMinute() const;
    bool pickedDay() const { return m_pickedDay; }
    QString whenLine() const;
    bool focusPhrase() const { return m_focusPhrase; }
    QString mood() const;
    // The names offered as chips, in display order.
    QStringList suggestedPeople() const;

    static const QList<int> &durationChoices(); // 15, 30, 45, 60, 90, 120
    static QString durationChip(int minutes);
    // The start: the phrase's moment when it names a time; else the top of
    // the next hour on today, or 10:00 on the phrase's day.
    static QDateTime startFor(const QString &phrase, const QDateTime &now);
    static QString titleFor(const QString &phrase, const QStringList &people);
    static QString inviteText(const CalendarEvent &event, const QString &signature);
    // The invitation to a saved meeting in the host's share sheet, signed
    // with the user's name as it is when this runs.
    static void shareInvite(PlanHost *host, const CalendarEvent &event);
    // How long after a save the invitation waits, so that the sheet has gone.
    static constexpr qint64 inviteDelayMs = 600;
    // The team's names (the user left out by the caller), the dossier's first
    // eight and the frequent assignees, each name once whatever its case,
    // at most twelve; then the chosen names none of them matches.
    static QStringList suggestedFor(const QStringList &team, const QStringList &dossier, const QStringList &frequent,
                                    const QStringList &chosen);
    // The chosen names, then each dossier name the phrase names: the name's
    // first four letters begin a word of the phrase, or a name of fewer
    // letters is a word of it (lower case, "ё" read as "е").
    static QStringList attendeesFor(const QStringList &chosen, const QString &phrase, const QStringList &dossier);
    static bool phraseNames(const QString &phrase, const QString &name);

    // The request's people and title, when the sheet comes up.
    Q_INVOKABLE void applyDraft(const QStringList &people, const QString &title);
    Q_INVOKABLE void togglePerson(const QString &name);
    // A contact from the book: into the dossier (a found person without a
    // phone gets this one), then among the chosen unless already there.
    Q_INVOKABLE void addPicked(const QString &name, const QString &phone);
    // The picker: a day keeps the start's time, a time keeps its day.
    Q_INVOKABLE void pickDay(QDate day);
    Q_INVOKABLE void pickTime(int hour, int minute);
    Q_INVOKABLE void stepDay(int days) { pickDay(startDay().addDays(days)); }
    Q_INVOKABLE void schedule();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void storesChanged();
    void changed();

private:
    QPointer<Navigation> m_nav;
    QPointer<CalendarStore> m_calendar;
    QPointer<PeopleStore> m_peopleStore;
    QPointer<TeamStore> m_team;
    QPointer<TeamMembers> m_members;
    QPointer<PlanHost> m_host;
    QString m_phrase;
    QString m_place;
    int m_minutes = 60;
    QStringList m_people;
    bool m_focusPhrase = true;
    bool m_pickedDay = false;
    bool m_scheduled = false;
    QDateTime m_day;
};

} // namespace dunmar
