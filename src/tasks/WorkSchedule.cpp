#include "tasks/WorkSchedule.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>

namespace dunmar {

namespace {

QList<int> sorted(const QSet<int> &days)
{
    QList<int> out(days.begin(), days.end());
    std::sort(out.begin(), out.end());
    return out;
}

QTimeZone zoneOr(const QString &id)
{
    const QTimeZone zone(id.toUtf8());
    return zone.isValid() ? zone : Clock::instance().timeZone();
}

int qtDay(int gregorian)
{
    return gregorian == 1 ? 7 : gregorian - 1;
}

} // namespace

WorkSchedule WorkSchedule::defaults()
{
    WorkSchedule s;
    s.timeZone = QString::fromUtf8(Clock::instance().timeZone().id());
    return s;
}

std::optional<WorkSchedule> WorkSchedule::fromHours(const QVariantMap &h)
{
    const QVariant d = h.value(QStringLiteral("d")), s = h.value(QStringLiteral("s")), e = h.value(QStringLiteral("e")),
                   tz = h.value(QStringLiteral("tz"));
    const auto isInt = [](const QVariant &v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    };
    if (d.typeId() != QMetaType::QVariantList || !isInt(s) || !isInt(e) || tz.typeId() != QMetaType::QString)
        return std::nullopt;
    WorkSchedule out;
    out.days.clear();
    for (const QVariant &v : d.toList()) {
        if (!isInt(v) || v.toLongLong() < 1 || v.toLongLong() > 7)
            return std::nullopt;
        out.days.insert(int(v.toLongLong()));
    }
    out.start = int(s.toLongLong());
    out.end = int(e.toLongLong());
    out.timeZone = tz.toString();
    if (out.days.isEmpty() || out.start < 0 || out.start > 1439 || out.end < 0 || out.end > 1439 || out.timeZone.isEmpty())
        return std::nullopt;
    return out;
}

WorkSchedule WorkSchedule::load(SettingsSuite *settings)
{
    const auto map = settings->mapValue(WorkScheduleStore::scheduleKey);
    if (map) {
        if (const auto s = fromHours(*map))
            return *s;
    }
    return defaults();
}

QJsonObject WorkSchedule::hoursJson() const
{
    QJsonArray d;
    for (int day : sorted(days))
        d.append(day);
    return {{"d", d}, {"s", start}, {"e", end}, {"tz", timeZone}};
}

WorkSchedule::Preset WorkSchedule::preset(const QSet<int> &days)
{
    for (Preset p : {Preset::FiveTwo, Preset::SixOne, Preset::EveryDay}) {
        if (presetDays(p) == days)
            return p;
    }
    return Preset::Custom;
}

std::optional<QSet<int>> WorkSchedule::presetDays(Preset p)
{
    switch (p) {
    case Preset::FiveTwo: return QSet<int>{2, 3, 4, 5, 6};
    case Preset::SixOne: return QSet<int>{2, 3, 4, 5, 6, 7};
    case Preset::EveryDay: return QSet<int>{1, 2, 3, 4, 5, 6, 7};
    case Preset::Custom: return std::nullopt;
    }
    return std::nullopt;
}

QString WorkSchedule::presetTitle(Preset p)
{
    switch (p) {
    case Preset::FiveTwo: return uiText("5/2 (пн–пт)");
    case Preset::SixOne: return uiText("6/1 (пн–сб)");
    case Preset::EveryDay: return uiText("Каждый день");
    case Preset::Custom: return uiText("Свой");
    }
    return {};
}

bool WorkSchedule::isWorkDay(const QDateTime &moment) const
{
    const QDate d = moment.toTimeZone(zoneOr(timeZone)).date();
    return days.contains(d.dayOfWeek() % 7 + 1);
}

int WorkSchedule::minuteOfDay(const QDateTime &moment, const QString &zoneId)
{
    const QTime t = moment.toTimeZone(zoneOr(zoneId)).time();
    return t.hour() * 60 + t.minute();
}

QString WorkSchedule::clockText(int minutes)
{
    return clockText(minutes, appLanguageIsEnglish());
}

QString WorkSchedule::clockText(int m, bool english)
{
    const int hour = (m / 60) % 24, minute = m % 60;
    if (!english)
        return QStringLiteral("%1:%2").arg(hour).arg(minute, 2, 10, QLatin1Char('0'));
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    const QString suffix = hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    if (minute == 0)
        return QString::number(h) + QChar(0x00A0) + suffix;
    return QStringLiteral("%1:%2").arg(h).arg(minute, 2, 10, QLatin1Char('0')) + QChar(0x00A0) + suffix;
}

QString WorkSchedule::weekdayShort(int day)
{
    return weekdayShort(day, appLanguageIsEnglish());
}

QString WorkSchedule::weekdayShort(int day, bool english)
{
    const QLocale locale(english ? QStringLiteral("en_US") : QStringLiteral("ru_RU"));
    const QString name = locale.standaloneDayName(qtDay(day), QLocale::ShortFormat);
    return english ? name : name.toLower();
}

QString WorkSchedule::daysText(const QSet<int> &days)
{
    if (days.size() == 7)
        return uiText("каждый день");
    static const QList<int> week = {2, 3, 4, 5, 6, 7, 1};
    QList<QList<int>> runs;
    int lastIndex = -2;
    for (int i = 0; i < week.size(); ++i) {
        if (!days.contains(week[i]))
            continue;
        if (i == lastIndex + 1 && !runs.isEmpty())
            runs.last() << week[i];
        else
            runs << QList<int>{week[i]};
        lastIndex = i;
    }
    QStringList parts;
    for (const QList<int> &run : runs) {
        if (run.size() >= 3) {
            parts << weekdayShort(run.first()) + QChar(0x2013) + weekdayShort(run.last());
        } else {
            QStringList names;
            for (int d : run)
                names << weekdayShort(d);
            parts << names.join(QStringLiteral(", "));
        }
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<QString> WorkSchedule::zoneNote(const QString &zoneId)
{
    const QTimeZone zone(zoneId.toUtf8());
    if (zoneId.isEmpty() || !zone.isValid())
        return std::nullopt;
    const QDateTime now = Clock::instance().now();
    if (zone.offsetFromUtc(now) == Clock::instance().timeZone().offsetFromUtc(now))
        return std::nullopt;
    const QLocale locale(appLanguageIsEnglish() ? QStringLiteral("en_US") : QStringLiteral("ru_RU"));
    const QString name = zone.displayName(QTimeZone::GenericTime, QTimeZone::ShortName, locale);
    return name.isEmpty() ? zone.abbreviation(now) : name;
}

// ---- store ----

WorkScheduleStore::WorkScheduleStore(SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_schedule(WorkSchedule::load(settings)), m_pushSoon(new Timer(this))
{
    m_pushSoon->setSingleShot(true);
    m_pushSoon->setInterval(pushDelayMs);
    connect(m_pushSoon, &Timer::timeout, this, &WorkScheduleStore::pushIfChanged);
}

SettingsSuite *WorkScheduleStore::settings() const
{
    return m_settings ? m_settings.data() : SettingsSuite::standard();
}

WorkScheduleStore *WorkScheduleStore::shared()
{
    static WorkScheduleStore *store = new WorkScheduleStore(SettingsSuite::standard());
    return store;
}

void WorkScheduleStore::setPublished(const WorkSchedule &s)
{
    if (m_schedule == s)
        return;
    m_schedule = s;
    Q_EMIT scheduleChanged();
}

void WorkScheduleStore::apply(const QSet<int> &days, int start, int end)
{
    WorkSchedule next;
    next.days = days;
    next.start = start;
    next.end = end;
    next.timeZone = QString::fromUtf8(Clock::instance().timeZone().id());
    if (next == m_schedule && settings()->contains(scheduleKey))
        return;
    settings()->setValue(scheduleKey, next.hoursJson().toVariantMap());
    m_schedule = next;
    Q_EMIT scheduleChanged();
    if (scheduleMorningBrief)
        scheduleMorningBrief();
    m_pushSoon->start();
}

void WorkScheduleStore::reload()
{
    const WorkSchedule loaded = WorkSchedule::load(settings());
    if (loaded == m_schedule)
        return;
    m_schedule = loaded;
    Q_EMIT scheduleChanged();
    if (scheduleMorningBrief)
        scheduleMorningBrief();
}

QString WorkScheduleStore::pushKey() const
{
    const QString id = account ? account() : QString();
    return id + QLatin1Char('|') + QString::fromUtf8(QJsonDocument(m_schedule.hoursJson()).toJson(QJsonDocument::Compact));
}

void WorkScheduleStore::pushIfChanged()
{
    if (!settings()->contains(scheduleKey))
        return;
    if (!account || account().isEmpty() || !pushHours)
        return;
    const QString key = pushKey();
    if (settings()->stringValue(pushedKey) == key)
        return;
    QPointer<WorkScheduleStore> self(this);
    pushHours(m_schedule.hoursJson(), [self, key](std::optional<QJsonObject> card) {
        if (!self || !card)
            return;
        self->settings()->setValue(pushedKey, key);
        if (self->cardConfirmed)
            self->cardConfirmed(*card);
    });
}

QString pluralTasks(qint64 n)
{
    return pluralForm(n, "задача", "задачи", "задач");
}

QString pluralDays(qint64 n)
{
    return pluralForm(n, "день", "дня", "дней");
}

QString priorityWord(TaskItem::Priority p)
{
    switch (p) {
    case TaskItem::Priority::Urgent: return uiText("срочно");
    case TaskItem::Priority::Important: return uiText("важно");
    case TaskItem::Priority::Later: return uiText("потом");
    }
    return {};
}

} // namespace dunmar
