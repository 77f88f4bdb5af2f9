#include "kit/MonthGridModel.h"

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
    m_cursor = QDate(); // the keyboard starts again from the chosen day
    Q_EMIT selectedChanged();
}

void MonthGridModel::setWeekStart(int day)
{
    if (day < 1 || day > 7 || day == m_weekStart)
        return;
    m_weekStart = day;
    Q_EMIT monthChanged();
}

void MonthGridModel::setPastPickable(bool on)
{
    if (on == m_pastPickable)
        return;
    m_pastPickable = on;
    Q_EMIT daysChanged();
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
    return (first.dayOfWeek() - m_weekStart + 7) % 7;
}

QVariantList MonthGridModel::days() const
{
    const QDate first(m_month.year(), m_month.month(), 1);
    const QDate now = today();
    const QTimeZone zone = Clock::instance().timeZone();
    QVariantList out;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QDate date = first.addDays(d - 1);
        out.push_back(QVariantMap{
            {QStringLiteral("day"), d},
            {QStringLiteral("date"), date},
            {QStringLiteral("selected"), m_selected.isValid() && m_selected == date},
            {QStringLiteral("today"), date == now},
            {QStringLiteral("past"), date < now},
            {QStringLiteral("pickable"), canPick(date)},
            {QStringLiteral("cursor"), m_cursor.isValid() && m_cursor == date},
            {QStringLiteral("label"), uiText("%1").arg(d)},
            {QStringLiteral("name"), longDateFormatter().format(date.startOfDay(zone), zone)},
        });
    }
    return out;
}

QStringList MonthGridModel::weekdays() const
{
    const QStringList monday = {uiText("Пн"), uiText("Вт"), uiText("Ср"), uiText("Чт"),
                                uiText("Пт"), uiText("Сб"), uiText("Вс")};
    QStringList out;
    for (int i = 0; i < 7; ++i)
        out << monday[(m_weekStart - 1 + i) % 7];
    return out;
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
    return day.isValid() && (m_pastPickable || day >= today());
}

QDate MonthGridModel::cursorDay() const
{
    const auto shown = [this](QDate d) {
        return d.isValid() && d.year() == m_month.year() && d.month() == m_month.month();
    };
    if (shown(m_cursor))
        return m_cursor;
    if (shown(m_selected))
        return m_selected;
    if (shown(today()))
        return today();
    return QDate(m_month.year(), m_month.month(), 1);
}

void MonthGridModel::placeCursor(QDate day)
{
    if (!day.isValid())
        return;
    m_cursor = day;
    if (day.year() != m_month.year() || day.month() != m_month.month())
        setMonth(day);
    Q_EMIT daysChanged();
}

void MonthGridModel::moveCursor(int days)
{
    placeCursor(cursorDay().addDays(days));
}

void MonthGridModel::moveCursorMonths(int months)
{
    placeCursor(cursorDay().addMonths(months));
}

} // namespace dunmar
