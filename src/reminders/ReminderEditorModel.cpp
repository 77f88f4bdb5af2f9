#include "reminders/ReminderEditorModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "reminders/ReminderRow.h"
#include "reminders/RemindersStore.h"

#include <QVariantMap>

#include <algorithm>
#include <array>
#include "platform/Retarget.h"

namespace dunmar {

namespace {

struct RepeatChoice {
    const char *label;
    std::optional<RepeatRule> rule;
};

const std::array<RepeatChoice, 7> &repeatChoices()
{
    using U = RepeatRule::Unit;
    static const std::array<RepeatChoice, 7> choices = {{
        {"Не повторять", std::nullopt},
        {"Каждый день", RepeatRule{U::Day, 1}},
        {"Каждую неделю", RepeatRule{U::Week, 1}},
        {"Каждый месяц", RepeatRule{U::Month, 1}},
        {"Раз в квартал", RepeatRule{U::Month, 3}},
        {"Раз в полгода", RepeatRule{U::Month, 6}},
        {"Каждый год", RepeatRule{U::Year, 1}},
    }};
    return choices;
}

QVariantMap chip(const QString &key, const QString &label, bool on)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("on"), on}};
}

bool isPreset(qint64 minutes)
{
    return std::find(std::begin(ReminderEditorModel::presets), std::end(ReminderEditorModel::presets), minutes)
           != std::end(ReminderEditorModel::presets);
}

} // namespace

ReminderEditorModel::ReminderEditorModel(QObject *parent) : QObject(parent), m_month(Clock::instance().localNow().date())
{
}

void ReminderEditorModel::setNav(Navigation *nav)
{
    if (!retarget(this, m_nav, nav))
        return;
    if (m_nav)
        connect(m_nav, &Navigation::calendarOpenChanged, this, &ReminderEditorModel::changed);
    Q_EMIT changed();
}

void ReminderEditorModel::setStore(RemindersStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store) {
        connect(m_store, &RemindersStore::itemsChanged, this, &ReminderEditorModel::changed);
        connect(m_store, &RemindersStore::listsChanged, this, &ReminderEditorModel::changed);
    }
    Q_EMIT changed();
}

void ReminderEditorModel::setReminderId(const QString &id)
{
    if (m_id == id)
        return;
    m_id = id;
    Q_EMIT changed();
}

RemindersStore *ReminderEditorModel::store() const
{
    return m_store;
}

std::optional<ReminderItem> ReminderEditorModel::item() const
{
    return store() ? store()->item(m_id) : std::nullopt;
}

ReminderSchedule ReminderEditorModel::schedule() const
{
    const auto i = item();
    return i ? ReminderSchedule::of(*i) : ReminderSchedule{};
}

void ReminderEditorModel::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

QString ReminderEditorModel::notes() const
{
    const auto i = item();
    return i ? i->notes.value_or(QString()) : QString();
}

void ReminderEditorModel::setMonth(QDate month)
{
    if (!month.isValid() || m_month == month)
        return;
    m_month = month;
    Q_EMIT monthChanged();
}

QDate ReminderEditorModel::selectedDay() const
{
    const auto day = schedule().day;
    return day ? day->toTimeZone(Clock::instance().timeZone()).date() : QDate();
}

QString ReminderEditorModel::deleteLabel() const
{
    return m_confirmDelete ? uiText("Точно?") : uiText("Удалить");
}

QVariantList ReminderEditorModel::listChips() const
{
    QVariantList out;
    const RemindersStore *s = store();
    const auto i = item();
    if (!s || !i || s->lists().size() < 2)
        return out;
    for (const ReminderList &l : s->lists()) {
        QVariantMap c = chip(l.id, l.title, i->listID == l.id);
        c.insert(QStringLiteral("color"), colorText(l.color));
        out << c;
    }
    return out;
}

QVariantList ReminderEditorModel::dayChips() const
{
    const auto s = schedule();
    const bool open = calendarOpen();
    QVariantList out;
    out << chip(QStringLiteral("none"), uiText("Без срока"), !open && !s.day);
    const char *labels[] = {"Сегодня", "Завтра", "Послезавтра"};
    bool quick = false;
    for (int n = 0; n < 3; ++n) {
        const bool same = s.day && *s.day == dayOffset(n);
        quick = quick || same;
        out << chip(QString::number(n), uiText(labels[n]), !open && same);
    }
    if (s.day && !quick)
        out << chip(QStringLiteral("date"), dayLabel(*s.day, appLanguageIsEnglish()), true);
    else
        out << chip(QStringLiteral("date"), uiText("Дата…"), open);
    return out;
}

QVariantList ReminderEditorModel::timeChips() const
{
    const auto s = schedule();
    const bool english = appLanguageIsEnglish();
    QVariantList out;
    out << chip(QStringLiteral("none"), uiText("Без времени"), !s.minutes && !m_customTime);
    for (qint64 p : presets)
        out << chip(QString::number(p), timeText(p, english), s.minutes == p && !m_customTime);
    out << chip(QStringLiteral("custom"), m_customTime ? timeText(s.minutes.value_or(defaultMinutes), english) : uiText("Другое…"),
                m_customTime);
    return out;
}

QVariantList ReminderEditorModel::repeatChips() const
{
    const auto rule = schedule().repeatRule;
    QVariantList out;
    int index = 0;
    for (const RepeatChoice &c : repeatChoices()) {
        // A weekly rule bound to a weekday is still "every week".
        const bool on = rule && c.rule ? rule->unit == c.rule->unit && rule->interval == c.rule->interval : rule == c.rule;
        QVariantMap m = chip(QString::number(index), uiText(c.label), on);
        m.insert(QStringLiteral("index"), index++);
        out << m;
    }
    return out;
}

QString ReminderEditorModel::stepperText() const
{
    return timeText(schedule().minutes.value_or(defaultMinutes), appLanguageIsEnglish());
}

void ReminderEditorModel::load()
{
    const auto i = item();
    if (!i)
        return;
    setTitle(i->title);
    setMonth(i->due ? i->due->toTimeZone(Clock::instance().timeZone()).date() : Clock::instance().localNow().date());
    const auto s = ReminderSchedule::of(*i);
    m_customTime = s.minutes && !isPreset(*s.minutes);
    Q_EMIT changed();
}

void ReminderEditorModel::close()
{
    if (m_nav)
        m_nav->setSheet(AppSheet::none());
}

void ReminderEditorModel::write(const ReminderSchedule &schedule)
{
    if (const auto i = item())
        store()->update(*i, schedule);
}

void ReminderEditorModel::setCalendarOpen(bool open)
{
    if (m_nav)
        m_nav->setCalendarOpen(open);
}

void ReminderEditorModel::pickDay(const QString &key)
{
    auto s = schedule();
    if (key == u"none") {
        s = {};
    } else {
        bool ok = false;
        const int n = key.toInt(&ok);
        if (!ok)
            return;
        s.day = dayOffset(n);
    }
    write(s);
    setCalendarOpen(false);
}

void ReminderEditorModel::toggleCalendar()
{
    setCalendarOpen(!calendarOpen());
}

void ReminderEditorModel::pickGridDay(QDate day)
{
    if (!day.isValid())
        return;
    auto s = schedule();
    s.day = day.startOfDay(Clock::instance().timeZone());
    write(s);
}

void ReminderEditorModel::setTime(std::optional<qint64> minutes)
{
    auto s = schedule();
    s.minutes = minutes;
    if (minutes && !s.day)
        s.day = dayOffset(0);
    write(s);
}

void ReminderEditorModel::pickTime(const QString &key)
{
    if (key == u"none") {
        m_customTime = false;
        auto s = schedule();
        s.minutes.reset();
        write(s);
        Q_EMIT changed();
        return;
    }
    if (key == u"custom") {
        m_customTime = true;
        Q_EMIT changed();
        if (!schedule().minutes)
            setTime(defaultMinutes);
        return;
    }
    bool ok = false;
    const qint64 minutes = key.toLongLong(&ok);
    if (!ok)
        return;
    m_customTime = false;
    Q_EMIT changed();
    setTime(minutes);
}

void ReminderEditorModel::stepTime(int direction)
{
    const qint64 m = schedule().minutes.value_or(defaultMinutes);
    setTime(direction < 0 ? (m - step + 1440) % 1440 : (m + step) % 1440);
}

void ReminderEditorModel::pickRepeat(int index)
{
    if (index < 0 || index >= int(repeatChoices().size()))
        return;
    auto s = schedule();
    s.repeatRule = repeatChoices()[size_t(index)].rule;
    if (s.repeatRule && !s.day)
        s.day = dayOffset(0);
    write(s);
}

void ReminderEditorModel::moveTo(const QString &listId)
{
    if (const auto i = item())
        store()->move(*i, listId);
}

void ReminderEditorModel::tapDelete()
{
    if (!m_confirmDelete) {
        m_confirmDelete = true;
        Q_EMIT changed();
        return;
    }
    if (const auto i = item())
        store()->remove(*i);
    close();
}

void ReminderEditorModel::submitTitle()
{
    if (const auto i = item())
        store()->rename(*i, m_title);
}

void ReminderEditorModel::done()
{
    submitTitle();
    close();
}

void ReminderEditorModel::leave()
{
    submitTitle();
    setCalendarOpen(false);
}

QString ReminderEditorModel::timeText(qint64 minutes, bool english)
{
    const qint64 h = minutes / 60;
    const qint64 m = minutes % 60;
    if (english) {
        const qint64 hour = h % 12 == 0 ? 12 : h % 12;
        return QStringLiteral("%1:%2\u00A0%3").arg(hour).arg(m, 2, 10, QLatin1Char('0')).arg(minutes < 720 ? u"AM"_qs : u"PM"_qs);
    }
    return QStringLiteral("%1:%2").arg(h).arg(m, 2, 10, QLatin1Char('0'));
}

QString ReminderEditorModel::dayLabel(const QDateTime &day, bool english)
{
    return ruDateFormatter(QStringLiteral("d MMMM"), english).format(day);
}

QDateTime ReminderEditorModel::dayOffset(int days)
{
    const QTimeZone zone = Clock::instance().timeZone();
    return Clock::instance().localNow().date().addDays(days).startOfDay(zone);
}

} // namespace dunmar
