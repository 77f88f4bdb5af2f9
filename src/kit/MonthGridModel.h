#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the month grid shows: the month's title, the blank cells before day 1
// (weeks run from `weekStart`, Monday unless set) and each day with its marks.
// The keyboard walks a cursor day over the grid; the shown month follows it.
class MonthGridModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate month READ month WRITE setMonth NOTIFY monthChanged)
    Q_PROPERTY(QDate selected READ selected WRITE setSelected NOTIFY selectedChanged)
    // 1 Monday … 7 Sunday, as QDate::dayOfWeek counts.
    Q_PROPERTY(int weekStart READ weekStart WRITE setWeekStart NOTIFY monthChanged)
    // Whether days before today may be picked (they are dimmed when not).
    Q_PROPERTY(bool pastPickable READ pastPickable WRITE setPastPickable NOTIFY daysChanged)
    Q_PROPERTY(QDate cursor READ cursor NOTIFY daysChanged)
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(int blanks READ blanks NOTIFY monthChanged)
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY monthChanged)
public:
    explicit MonthGridModel(QObject *parent = nullptr);

    QDate month() const { return m_month; }
    void setMonth(QDate month);
    QDate selected() const { return m_selected; }
    void setSelected(QDate day);
    int weekStart() const { return m_weekStart; }
    void setWeekStart(int day);
    bool pastPickable() const { return m_pastPickable; }
    void setPastPickable(bool on);
    QDate cursor() const { return m_cursor; }

    QString title() const;
    int blanks() const;
    int dayCount() const { return m_month.daysInMonth(); }
    // Per day: {day, date, label, name, selected, today, past, pickable, cursor}.
    QVariantList days() const;
    QStringList weekdays() const;

    // Moves the shown month by the calendar's month addition.
    Q_INVOKABLE void step(int months);
    // A drag that ended with this horizontal translation: +1 next month, -1
    // the previous one, 0 nothing.
    Q_INVOKABLE static int swipeStep(double dx);
    // Whether a day may be picked (today and later, unless past days may).
    Q_INVOKABLE bool canPick(QDate day) const;
    // Moves the cursor by days; it starts from the chosen day when that is
    // in the shown month, else today when that is, else the month's first.
    // Choosing a day puts it back to that start.
    Q_INVOKABLE void moveCursor(int days);
    // Moves the cursor by months, keeping its day where the month has it.
    Q_INVOKABLE void moveCursorMonths(int months);
    // The cursor day, started as moveCursor starts it.
    Q_INVOKABLE QDate cursorDay() const;

Q_SIGNALS:
    void monthChanged();
    void selectedChanged();
    void daysChanged();

private:
    QDate today() const;
    void placeCursor(QDate day);
    QDate m_month;
    QDate m_selected;
    QDate m_cursor;
    int m_weekStart = 1;
    bool m_pastPickable = false;
};

} // namespace dunmar
