#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the month grid shows: the month's title, the blank cells before day 1
// (weeks run Monday to Sunday) and each day with its marks.
class MonthGridModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate month READ month WRITE setMonth NOTIFY monthChanged)
    Q_PROPERTY(QDate selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(int blanks READ blanks NOTIFY monthChanged)
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
public:
    explicit MonthGridModel(QObject *parent = nullptr);

    QDate month() const { return m_month; }
    void setMonth(QDate month);
    QDate selected() const { return m_selected; }
    void setSelected(QDate day);

    QString title() const;
    int blanks() const;
    int dayCount() const { return m_month.daysInMonth(); }
    // Per day: {day, date, selected, today, past}.
    QVariantList days() const;
    QStringList weekdays() const;

    // Moves the shown month by the calendar's month addition.
    Q_INVOKABLE void step(int months);
    // A drag that ended with this horizontal translation: +1 next month, -1
    // the previous one, 0 nothing.
    Q_INVOKABLE static int swipeStep(double dx);
    // Whether a day may be picked (today and later).
    Q_INVOKABLE bool canPick(QDate day) const;

Q_SIGNALS:
    void monthChanged();
    void selectedChanged();
    void daysChanged();

private:
    QDate today() const;
    QDate m_month;
    QDate m_selected;
};

} // namespace dunmar
