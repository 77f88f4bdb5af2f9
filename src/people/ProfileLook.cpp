#include "people/ProfileLook.h"

#include "kit/Formatters.h"
#include "kit/Theme.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "tasks/WorkSchedule.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace dunmar::profile {

std::optional<QString> presenceText(const cloud::Profile &card, const QDateTime &now, const QTimeZone &zone,
                                    bool english)
{
    if (card.online.value_or(false))
        return uiText("в сети");
    if (!card.lastSeen) {
        if (!card.online)
            return std::nullopt;
        return uiText("не в сети");
    }
    const qint64 elapsed = card.lastSeen->secsTo(now);
    if (elapsed < 60)
        return uiText("был(а) в сети только что");
    if (elapsed < 3600)
        return uiText("был(а) в сети %1 мин назад").arg(elapsed / 60);

    const QLocale locale(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                 : QLocale(QLocale::Russian, QLocale::Russia));
    const QDateTime seen = card.lastSeen->toTimeZone(zone);
    const QDate seenDay = seen.date(), today = now.toTimeZone(zone).date();
    const QString time = locale.toString(seen.time(), QLocale::ShortFormat);
    if (seenDay == today)
        return uiText("был(а) в сети сегодня в %1").arg(time);
    if (seenDay == today.addDays(-1))
        return uiText("был(а) в сети вчера в %1").arg(time);
    if (seenDay.year() == today.year())
        return uiText("был(а) в сети %1").arg(locale.toString(seenDay, english ? u"MMM d"_qs : u"d MMM"_qs));
    return uiText("был(а) в сети %1")
        .arg(locale.toString(seenDay, english ? u"MMM d, yyyy"_qs : u"d MMM yyyy"_qs));
}

std::optional<QString> presenceText(const cloud::Profile &card)
{
    return presenceText(card, Clock::instance().now(), Clock::instance().timeZone(), appLanguageIsEnglish());
}

int stableNameHash(const QString &text)
{
    quint32 hash = 0;
    for (char32_t scalar : text.toUcs4())
        hash = (31 * hash + scalar) % 65536;
    return int(hash);
}

QColor avatarColor(const QString &colorText, const QString &seed)
{
    QStringView digits(colorText);
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    const bool hex = digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                         return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
                     });
    if (hex) {
        const uint rgb = digits.toUInt(nullptr, 16);
        return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return paletteColor(stableNameHash(seed) % 6);
}

QString avatarLetter(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

namespace {
WorkSchedule scheduleOf(const cloud::Hours &hours)
{
    WorkSchedule schedule;
    schedule.days = QSet<int>(hours.days.begin(), hours.days.end());
    schedule.start = hours.start;
    schedule.end = hours.end;
    schedule.timeZone = hours.timeZone;
    return schedule;
}
} // namespace

bool isDayOff(const cloud::Profile &card, const QDateTime &now)
{
    return card.schedule && !scheduleOf(*card.schedule).isWorkDay(now);
}

bool atWork(int start, int end, int minute)
{
    if (end >= start)
        return start <= minute && minute < end;
    return minute >= start || minute < end;
}

HoursChip hoursChip(const cloud::Hours &hours, const QDateTime &now)
{
    const WorkSchedule schedule = scheduleOf(hours);
    if (!schedule.isWorkDay(now))
        return HoursChip::DayOff;
    if (atWork(hours.start, hours.end, WorkSchedule::minuteOfDay(now, hours.timeZone)))
        return HoursChip::None;
    return HoursChip::OffHours;
}

QString hoursLine(const cloud::Hours &hours)
{
    const WorkSchedule schedule = scheduleOf(hours);
    QString line = uiText("График: ") + WorkSchedule::daysText(schedule.days) + QStringLiteral(", ")
                   + WorkSchedule::clockText(hours.start) + QStringLiteral("–") + WorkSchedule::clockText(hours.end);
    if (const auto note = WorkSchedule::zoneNote(hours.timeZone))
        line += QStringLiteral(" (") + *note + QStringLiteral(")");
    return line;
}

QString breakText(const QDateTime &until, const QTimeZone &zone)
{
    return uiText("На перерыве · вернётся в ") + until.toTimeZone(zone).toString(QStringLiteral("H:mm"));
}

Badge avatarBadge(const std::optional<cloud::Profile> &card, const QDateTime &now)
{
    if (!card)
        return Badge::None;
    if (card->awayUntil && *card->awayUntil > now)
        return Badge::Break;
    if (isDayOff(*card, now))
        return Badge::DayOff;
    if (card->online.value_or(false))
        return Badge::Online;
    return Badge::None;
}

QStringList presenceWords(const std::optional<cloud::Profile> &card, const QDateTime &now)
{
    switch (avatarBadge(card, now)) {
    case Badge::Break:
        return {uiText("на перерыве")};
    case Badge::DayOff:
        return {uiText("выходной")};
    case Badge::Online:
        return {uiText("в сети")};
    case Badge::None:
        break;
    }
    return {};
}

BadgeGeometry badgeGeometry(Badge badge, double size)
{
    switch (badge) {
    case Badge::Break:
        return {std::max(size * 0.40, 15.0), size * 0.06, size * 0.04, std::max(size * 0.04, 1.5)};
    case Badge::DayOff:
        return {std::max(size * 0.36, 14.0), size * 0.05, size * 0.04, std::max(size * 0.04, 1.5)};
    case Badge::Online:
        return {std::max(size * 0.26, 8.0), size * 0.02, size * 0.02, std::max(size * 0.05, 1.5)};
    case Badge::None:
        break;
    }
    return {};
}

} // namespace dunmar::profile
