#include "reminders/MonthGridModel.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"
#include "platform/Clock.h"

#include <QVariantMap>

namespace dunmar {

MonthGridModel::MonthGridModel(QObject *parent) : QObject(parent), m_month(today())
{
    connect(this, &MonthGridModel::monthChanged, this, &MonthGridModel::daysChanged);
    connect(this, &MonthGridModel::selectedChanged, this, &MonthGridModel::daysChanged);
}

QDate MonthGridModel::today() const
{
    return Clock::instance().localNow().date();
}

void MonthGridModel::setMonth(QDate month)
{
    if (!month.isValid() || month == m_month)
        return;
    m_month = month;
    Q_EMIT monthChanged();
}

void MonthGridModel::setSelected(QDate day)
{
    if (day == m_selected)
        return;
    m_selected = day;
    Q_EMIT selectedChanged();
}

QString MonthGridModel::title() const
{
    const QDate first(m_month.year(), m_month.month(), 1);
    const QString text = ruDateFormatter(QStringLiteral("LLLL yyyy")).format(first.startOfDay(Clock::instance().timeZone()));
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &w : words)
        if (!w.isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

int MonthGridModel::blanks() const
{
    const QDate first(m_month.year(), m_month.month(), 1);
    return first.dayOfWeek() - 1; // Monday first
}

QVariantList MonthGridModel::days() const
{
    const QDate first(m_month.year(), m_month.month(), 1);
    const QDate now = today();
    QVariantList out;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QDate date = first.addDays(d - 1);
        const bool selected = m_selected.isValid() && m_selected == date;
        out.push_back(QVariantMap{
            {QStringLiteral("day"), d},
            {QStringLiteral("date"), date},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("today"), date == now},
            {QStringLiteral("past"), date < now},
            {QStringLiteral("label"), uiText("%1").arg(d)},
        });
    }
    return out;
}

QStringList MonthGridModel::weekdays() const
{
    return {uiText("Пн"), uiText("Вт"), uiText("Ср"), uiText("Чт"), uiText("Пт"), uiText("Сб"), uiText("Вс")};
}

void MonthGridModel::step(int months)
{
    const QDate next = m_month.addMonths(months);
    if (next.isValid())
        setMonth(next);
}

int MonthGridModel::swipeStep(double dx)
{
    if (dx < -40)
        return 1;
    if (dx > 40)
        return -1;
    return 0;
}

bool MonthGridModel::canPick(QDate day) const
{
    return day.isValid() && day >= today();
}

} // namespace dunmar
