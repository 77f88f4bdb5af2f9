#pragma once

#include "kit/Navigation.h"
#include "reminders/CalendarStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The new-meeting sheet in its least form: the phrase, the participants the
// request brought, the start and the length. "Назначить" puts the meeting
// into Dunmar's calendar with a 15-minute alarm and, with participants,
// offers the invitation for sharing; the request closes with it.
class ScheduleSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY storesChanged)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY storesChanged)
    Q_PROPERTY(QString phrase READ phrase WRITE setPhrase NOTIFY changed)
    Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY changed)
    // The user's name under the invitation; empty: none.
    Q_PROPERTY(QString signature READ signature WRITE setSignature NOTIFY changed)
    Q_PROPERTY(QStringList people READ people NOTIFY changed)
    // Each {"name", "on"}: the names offered, in the request's order.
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
    // The invitation waiting for the share sheet; empty: none.
    Q_PROPERTY(QString invitation READ invitation NOTIFY invitationChanged)
public:
    explicit ScheduleSheetModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    CalendarStore *calendar() const { return m_calendar; }
    void setCalendar(CalendarStore *calendar);
    QString phrase() const { return m_phrase; }
    void setPhrase(const QString &phrase);
    QString place() const { return m_place; }
    void setPlace(const QString &place);
    int minutes() const { return m_minutes; }
    void setMinutes(int minutes);
    QString signature() const { return m_signature; }
    void setSignature(const QString &signature);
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
    QString invitation() const { return m_invitation; }

    static const QList<int> &durationChoices(); // 15, 30, 45, 60, 90, 120
    static QString durationChip(int minutes);
    // The start: the phrase's moment when it names a time; else the top of
    // the next hour on today, or 10:00 on the phrase's day.
    static QDateTime startFor(const QString &phrase, const QDateTime &now);
    static QString titleFor(const QString &phrase, const QStringList &people);
    static QString inviteText(const CalendarEvent &event, const QString &signature);

    // The request's people and title, when the sheet comes up.
    Q_INVOKABLE void applyDraft(const QStringList &people, const QString &title);
    Q_INVOKABLE void togglePerson(const QString &name);
    // The picker: a day keeps the start's time, a time keeps its day.
    Q_INVOKABLE void pickDay(QDate day);
    Q_INVOKABLE void pickTime(int hour, int minute);
    Q_INVOKABLE void stepDay(int days) { pickDay(startDay().addDays(days)); }
    Q_INVOKABLE void schedule();
    // The invitation's share sheet closed: the request ends.
    Q_INVOKABLE void finishInvitation();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void storesChanged();
    void changed();
    void invitationChanged();

private:
    QPointer<Navigation> m_nav;
    QPointer<CalendarStore> m_calendar;
    QString m_phrase;
    QString m_place;
    QString m_signature;
    int m_minutes = 60;
    QStringList m_offered;
    QStringList m_people;
    bool m_focusPhrase = true;
    bool m_pickedDay = false;
    QDateTime m_day;
    QString m_invitation;
};

} // namespace dunmar
