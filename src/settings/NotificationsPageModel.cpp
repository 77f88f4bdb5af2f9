#include "settings/NotificationsPageModel.h"

#include "briefings/day/MorningBrief.h"
#include "cloud/DunmarCloud.h"
#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "platform/SettingsSuite.h"
#include "settings/PreferenceWatch.h"

namespace dunmar {

namespace {

const QString kWeekReportPush = QStringLiteral("weekReportPush");

struct Switch {
    const char *key;
    const char *title;
    const char *description;
};

const Switch switchRows[] = {
    {"nudges", QT_TRANSLATE_NOOP("Dunmar", "Подсказки помощника при входе"),
     QT_TRANSLATE_NOOP("Dunmar", "Скорая встреча, горящие сроки, просроченные поручения")},
    {"meetingAlerts", QT_TRANSLATE_NOOP("Dunmar", "За час до встречи"),
     QT_TRANSLATE_NOOP("Dunmar", "Что за встреча, с кем и где — из Календаря")},
    {"deadlineNudges", QT_TRANSLATE_NOOP("Dunmar", "Сроки поручений мне"), nullptr},
    {"weekReportPush", QT_TRANSLATE_NOOP("Dunmar", "Отчёт недели · пятница 17:00"),
     QT_TRANSLATE_NOOP("Dunmar", "Итоги и три шага на следующую неделю от ИИ. В неделю без дел не присылаю")},
};

} // namespace

NotificationsPageModel::NotificationsPageModel(QObject *parent)
    : NotificationsPageModel(SettingsSuite::standard(), appLanguageIsEnglish(), parent)
{
}

NotificationsPageModel::NotificationsPageModel(SettingsSuite *suite, bool english, QObject *parent)
    : QObject(parent), m_suite(suite), m_english(english),
      m_prefs(new PreferenceWatch({QStringLiteral("remindHour"), QStringLiteral("briefSlots"), QStringLiteral("briefDays"),
                                   QStringLiteral("nudges"), QStringLiteral("meetingAlerts"),
                                   QStringLiteral("deadlineNudges")},
                                  [this] { Q_EMIT changed(); }, this))
{
    if (suite)
        connect(suite, &SettingsSuite::valueChanged, this, [this](const QString &key) {
            if (key == kWeekReportPush)
                Q_EMIT changed();
        });
}

QObject *NotificationsPageModel::settings() const
{
    return m_prefs->object();
}

void NotificationsPageModel::setSettings(QObject *settings)
{
    if (settings == m_prefs->object())
        return;
    m_prefs->setObject(settings);
    Q_EMIT settingsChanged();
    Q_EMIT changed();
}

QObject *NotificationsPageModel::cloudObject() const
{
    return m_cloud;
}

void NotificationsPageModel::setCloudObject(QObject *cloud)
{
    setCloud(qobject_cast<DunmarCloud *>(cloud));
}

void NotificationsPageModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    disconnect(m_cloudWatch);
    m_cloud = cloud;
    // The feature flags come with the account's state.
    if (cloud)
        m_cloudWatch = connect(cloud, &DunmarCloud::accountStateChanged, this, &NotificationsPageModel::changed);
    Q_EMIT changed();
}

void NotificationsPageModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

QString NotificationsPageModel::hourTitle(int hour, bool english)
{
    if (hour <= 0)
        return uiText("Нет");
    if (!english)
        return QStringLiteral("%1:00").arg(hour);
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1\u00A0%2").arg(twelve).arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QVariantList NotificationsPageModel::hours() const
{
    const int chosen = m_prefs->read("remindHour").toInt();
    QVariantList out;
    for (int hour : {0, 9, 10, 12})
        out << QVariantMap{{"value", hour}, {"title", hourTitle(hour, m_english)}, {"chosen", hour == chosen}};
    return out;
}

QStringList NotificationsPageModel::chosenSlots() const
{
    return m_prefs->read("briefSlots").toStringList();
}

QVariantList NotificationsPageModel::briefSlots() const
{
    const QStringList chosen = chosenSlots();
    QVariantList out;
    for (morningBrief::Slot slot : morningBrief::allSlots()) {
        const QString raw = morningBrief::raw(slot);
        out << QVariantMap{{"raw", raw},
                           {"title", morningBrief::label(slot)},
                           {"time", morningBrief::timeText(slot)},
                           {"chosen", chosen.contains(raw)}};
    }
    return out;
}

QVariantList NotificationsPageModel::briefDays() const
{
    const QString chosen = m_prefs->read("briefDays").toString();
    QVariantList out;
    for (morningBrief::Days days : morningBrief::allDays()) {
        const QString raw = morningBrief::raw(days);
        out << QVariantMap{{"raw", raw}, {"title", morningBrief::label(days)}, {"chosen", raw == chosen}};
    }
    return out;
}

bool NotificationsPageModel::daysEnabled() const
{
    return !chosenSlots().isEmpty();
}

bool NotificationsPageModel::weekReportOn(const SettingsSuite *suite)
{
    return !suite || suite->boolValue(kWeekReportPush).value_or(true);
}

QVariantList NotificationsPageModel::switches() const
{
    QVariantList out;
    for (const Switch &row : switchRows) {
        const QString key = QLatin1String(row.key);
        const QVariant stored = m_prefs->read(row.key);
        const bool on = key == kWeekReportPush ? weekReportOn(m_suite) : (stored.isValid() ? stored.toBool() : true);
        out << QVariantMap{{"key", key},
                           {"title", uiText(row.title)},
                           {"description", row.description ? uiText(row.description) : QString()},
                           {"on", on}};
    }
    return out;
}

bool NotificationsPageModel::pushNoteShown() const
{
    return m_cloud && m_cloud->featureOff(QStringLiteral("push"));
}

QString NotificationsPageModel::pushNote()
{
    return uiText("Уведомления о новых сообщениях, звонках и ответах по поручениям — скоро. Пока они приходят, только "
                  "когда Дунмар открыт. Сводки, напоминания и встречи выше работают уже сейчас.");
}

void NotificationsPageModel::chooseHour(int hour)
{
    if (hour != 0 && hour != 9 && hour != 10 && hour != 12)
        return;
    m_prefs->write("remindHour", hour);
}

void NotificationsPageModel::toggleSlot(const QString &raw)
{
    if (!morningBrief::slotFromRaw(raw))
        return;
    QStringList chosen = chosenSlots();
    if (chosen.contains(raw))
        chosen.removeAll(raw);
    else
        chosen << raw;
    m_prefs->write("briefSlots", chosen);
}

void NotificationsPageModel::chooseDays(const QString &raw)
{
    if (!daysEnabled())
        return;
    for (morningBrief::Days days : morningBrief::allDays())
        if (morningBrief::raw(days) == raw) {
            m_prefs->write("briefDays", raw);
            return;
        }
}

void NotificationsPageModel::setSwitch(const QString &key, bool on)
{
    if (key == kWeekReportPush) {
        if (m_suite)
            m_suite->setValue(kWeekReportPush, on);
        return;
    }
    for (const Switch &row : switchRows)
        if (key == QLatin1String(row.key))
            m_prefs->write(row.key, on);
}

void NotificationsPageModel::showBriefNow()
{
    if (m_nav)
        m_nav->setBriefingOpen(true);
}

} // namespace dunmar
