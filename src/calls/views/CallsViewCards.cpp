#include "calls/views/CallsViewModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "meetings/Meeting.h"
#include "platform/Clock.h"

#include <algorithm>

// The today card and the seven-day card.
namespace dunmar::calls {

namespace {

// "пт" → "Пт": each word's first letter in upper case.
QString callsCapitalized(const QString &text)
{
    QString out = text;
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = !c.isLetter();
    }
    return out;
}

QVariantMap callsTile(const QString &value, const QString &label, const QString &color)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("color"), color}};
}

} // namespace

void CallsViewModel::recomputeCards()
{
    const Clock &clock = Clock::instance();
    const QTimeZone zone = clock.timeZone();
    const QDateTime now = clock.now();
    const QDate today = now.toTimeZone(zone).date();
    const QList<CallLog::Entry> entries = m_log ? m_log->entries() : QList<CallLog::Entry>();
    const std::optional<QString> me = ownAccount();
    const bool enabled = callsEnabled();

    // Today.
    const int missedToday = m_log ? m_log->missedCount(now) : 0;
    const CallLog::Entry *lastMissed = nullptr;
    for (const CallLog::Entry &e : entries) {
        if (e.isMissed() && e.startedAt.toTimeZone(zone).date() == today) {
            lastMissed = &e;
            break;
        }
    }
    const bool some = missedToday > 0;
    QVariantMap todayCard{
        {QStringLiteral("missed"), missedToday},
        {QStringLiteral("badgeSymbol"), some ? QStringLiteral("phone.arrow.down.left.fill") : QStringLiteral("checkmark")},
        {QStringLiteral("badgeColor"), some ? QStringLiteral("alert") : QStringLiteral("success")},
        {QStringLiteral("badgeFill"), some ? QStringLiteral("danger") : QStringLiteral("success")},
        {QStringLiteral("badgeFillOpacity"), some ? 0.16 : 0.14},
        {QStringLiteral("line1"), some ? uiText("Пропущено сегодня: ") + QString::number(missedToday)
                                       : uiText("Сегодня пропущенных нет")},
        {QStringLiteral("line2"), lastMissed ? uiText("Последний — ") + lastMissed->name + QStringLiteral(", ")
                                                   + timeFormatter().format(lastMissed->startedAt, zone)
                                             : uiText("Все звонки за день — на связи")},
        {QStringLiteral("line2OneLine"), lastMissed != nullptr},
        {QStringLiteral("callBackVisible"), lastMissed && roomID(*lastMissed, me).has_value()},
        {QStringLiteral("callBackEnabled"), enabled},
        {QStringLiteral("callBackOpacity"), enabled ? 1.0 : 0.5},
        {QStringLiteral("lastMissedID"), lastMissed ? lastMissed->id.toString(QUuid::WithoutBraces) : QString()},
    };

    // The seven days ending with today.
    const QDateTime weekStart = today.addDays(-6).startOfDay(zone);
    const QList<Meeting> meetings = meetingList();
    QList<const CallLog::Entry *> week;
    double talk = 0;
    int weekMissed = 0, weekAnalysed = 0;
    for (const CallLog::Entry &e : entries) {
        if (!weekStart.isValid() ? e.startedAt < now : e.startedAt < weekStart)
            continue;
        week << &e;
        talk += e.duration;
        weekMissed += e.isMissed();
        weekAnalysed += meetingOf(e, meetings).has_value();
    }
    int counts[7] = {};
    bool dots[7] = {};
    for (const CallLog::Entry *e : std::as_const(week)) {
        const qint64 offset = today.addDays(-6).daysTo(e->startedAt.toTimeZone(zone).date());
        if (offset < 0 || offset > 6)
            continue;
        ++counts[offset];
        dots[offset] = dots[offset] || e->isMissed();
    }
    const int busiest = *std::max_element(std::begin(counts), std::end(counts));
    const int scale = busiest < 2 ? 1 : busiest;
    QVariantList bars;
    for (int i = 0; i < 7; ++i) {
        const QDate day = today.addDays(i - 6);
        const bool isToday = i == 6;
        const QString weekday = weekdayFormatter().format(QDateTime(day, QTime(12, 0), zone), zone);
        const double height = counts[i] == 0 ? 3.0 : std::max(6.0, counts[i] * 34.0 / scale);
        bars << QVariantMap{
            {QStringLiteral("height"), height},
            {QStringLiteral("fill"), counts[i] == 0 ? QStringLiteral("track")
                                     : isToday      ? QStringLiteral("accent")
                                                    : QStringLiteral("accentDeep")},
            {QStringLiteral("dot"), dots[i]},
            {QStringLiteral("weekday"), callsCapitalized(weekday)},
            {QStringLiteral("weekdayColor"), isToday ? QStringLiteral("accent") : QStringLiteral("faint")},
            {QStringLiteral("today"), isToday},
            {QStringLiteral("count"), counts[i]},
            {QStringLiteral("accessibleName"), weekday + QStringLiteral(": ") + QString::number(counts[i])},
        };
    }
    QVariantMap weekCard{
        {QStringLiteral("caption"), uiText("Сводка звонков")},
        {QStringLiteral("span"), uiText("7 дней")},
        {QStringLiteral("tiles"),
         QVariantList{callsTile(QString::number(week.size()), pluralForm(week.size(), "звонок", "звонка", "звонков"), QStringLiteral("ink")),
                      callsTile(CallLog::minutesText(talk), uiText("в разговоре"), QStringLiteral("ink")),
                      callsTile(QString::number(weekMissed), uiText("пропущено"),
                                weekMissed ? QStringLiteral("alert") : QStringLiteral("ink")),
                      callsTile(QString::number(weekAnalysed), uiText("разобрано"), QStringLiteral("ink"))}},
        {QStringLiteral("bars"), bars},
    };

    if (todayCard != m_today || weekCard != m_week) {
        m_today = todayCard;
        m_week = weekCard;
        Q_EMIT cardsChanged();
    }
}

} // namespace dunmar::calls
