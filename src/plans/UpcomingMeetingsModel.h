#pragma once

#include "kit/KeyedListModel.h"
#include "kit/MomentWatch.h"
#include "kit/Navigation.h"
#include "plans/PlanHost.h"
#include "reminders/CalendarStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The plans tab's block of the coming calendar meetings: the first four
// timed events of the week with their time, day, people and place, a meeting
// under way or starting within 15 minutes marked live with its record chip;
// every row opens its preparation brief, records or deletes its meeting.
// "Назначить" opens the new-meeting sheet empty. Without calendar access it
// invites to connect.
class UpcomingMeetingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("reminders/CalendarStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY storesChanged)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY storesChanged)
    Q_PROPERTY(dunmar::PlanHost *host READ host WRITE setHost NOTIFY storesChanged)
    // Rows keyed by event id: "time", "day", "live", "title", "detail",
    // "color", "last", "accessibleName", "record" (the record chip's text,
    // empty: none), "deleteQuestion".
    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)
    // "connect" (no calendar access), "empty" or "list".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // The time column is wider in English.
    Q_PROPERTY(int timeWidth READ timeWidth CONSTANT)
public:
    static constexpr int rowsMax = 4;

    explicit UpcomingMeetingsModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    CalendarStore *calendar() const { return m_calendar; }
    void setCalendar(CalendarStore *calendar);
    PlanHost *host() const { return m_host; }
    void setHost(PlanHost *host);
    KeyedListModel *rows() const { return m_rows; }
    QString state() const { return m_state; }
    static int timeWidth();

    // The events shown: all-day ones left out, the first four of the rest.
    static QList<CalendarEvent> listed(const QList<CalendarEvent> &upcoming);
    // Under way, or the whole minutes until the start are 0 to 15.
    static bool isLive(const CalendarEvent &event, const QDateTime &now);
    // "сегодня", "завтра" or the short weekday.
    static QString dayLabel(const QDateTime &start, const QDateTime &localNow);
    // The people joined by ", " and the place, the two joined by " · ".
    static QString detailLine(const CalendarEvent &event);
    // "Идёт · записать" under way, "Скоро · записать" when live before its
    // start, empty otherwise.
    static QString recordChip(const CalendarEvent &event, const QDateTime &now);
    static QVariantMap rowFor(const CalendarEvent &event, const QDateTime &localNow, bool last);

    // "Назначить": the new-meeting sheet with no people and an empty phrase.
    Q_INVOKABLE void schedule();
    Q_INVOKABLE void connectCalendar();
    // The block came on screen: the calendar is read again.
    Q_INVOKABLE void shown();
    // A row's actions, by event id; an event the calendar no longer lists is left alone.
    Q_INVOKABLE void record(const QString &id);
    Q_INVOKABLE void prepare(const QString &id);
    Q_INVOKABLE void remove(const QString &id);

Q_SIGNALS:
    void storesChanged();
    void stateChanged();

private:
    void rebuild();
    std::optional<CalendarEvent> eventOf(const QString &id) const;

    QPointer<Navigation> m_nav;
    QPointer<CalendarStore> m_calendar;
    QPointer<PlanHost> m_host;
    KeyedListModel *m_rows;
    MomentWatch *m_watch;
    QString m_state = QStringLiteral("connect");
};

} // namespace dunmar
