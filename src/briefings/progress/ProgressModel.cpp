#include "briefings/progress/ProgressModel.h"

#include "briefings/progress/Award.h"
#include "briefings/progress/DoneDays.h"
#include "kit/Formatters.h"
#include "kit/MomentWatch.h"
#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "platform/SettingsSuite.h"
#include "reminders/RemindersStore.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "team/TeamStore.h"

namespace dunmar {

ProgressModel::ProgressModel(QObject *parent) : QObject(parent), m_midnight(new MomentWatch(this))
{
    connect(m_midnight, &MomentWatch::reached, this, &ProgressModel::refresh);
    connect(StreakNotice::shared(), &StreakNotice::streakChanged, this, &ProgressModel::refresh);
    // A write from elsewhere (the sync) shows as well as our own notice.
    if (SettingsSuite *standard = SettingsSuite::standard()) {
        connect(standard, &SettingsSuite::valueChanged, this, [this](const QString &key) {
            if (!m_suite && key == QLatin1String("doneDays"))
                refresh();
        });
    }
    refresh();
}

void ProgressModel::setTasks(TaskStore *store)
{
    if (!retarget(this, m_tasks, store))
        return;
    if (store)
        connect(store, &TaskStore::tasksChanged, this, &ProgressModel::refresh);
    Q_EMIT storesChanged();
    refresh();
}

void ProgressModel::setReminders(RemindersStore *store)
{
    if (!retarget(this, m_reminders, store))
        return;
    if (store)
        connect(store, &RemindersStore::itemsChanged, this, &ProgressModel::refresh);
    Q_EMIT storesChanged();
    refresh();
}

void ProgressModel::setMeetings(MeetingStore *store)
{
    if (!retarget(this, m_meetings, store))
        return;
    if (store)
        connect(store, &MeetingStore::meetingsChanged, this, &ProgressModel::refresh);
    Q_EMIT storesChanged();
    refresh();
}

void ProgressModel::setTeam(TeamStore *store)
{
    if (!retarget(this, m_team, store))
        return;
    if (store)
        connect(store, &TeamStore::itemsChanged, this, &ProgressModel::refresh);
    Q_EMIT storesChanged();
    refresh();
}

void ProgressModel::setPeople(PeopleStore *store)
{
    if (!retarget(this, m_people, store))
        return;
    if (store)
        connect(store, &PeopleStore::peopleChanged, this, &ProgressModel::refresh);
    Q_EMIT storesChanged();
    refresh();
}

SettingsSuite *ProgressModel::suite() const
{
    return m_suite ? m_suite.data() : SettingsSuite::standard();
}

void ProgressModel::setSuite(SettingsSuite *suite)
{
    if (!retarget(this, m_suite, suite))
        return;
    if (suite) {
        connect(suite, &SettingsSuite::valueChanged, this, [this](const QString &key) {
            if (key == QLatin1String("doneDays"))
                refresh();
        });
    }
    Q_EMIT storesChanged();
    refresh();
}

QString ProgressModel::streakWords(int streak)
{
    return QString::number(streak) + QLatin1Char(' ') + pluralDays(streak) + uiText(" подряд");
}

QString ProgressModel::streakChip() const
{
    return m_streak < 1 ? uiText("Начните серию") : streakWords(m_streak);
}

QString ProgressModel::streakTitle() const
{
    return m_streak < 1 ? uiText("Серия не начата") : streakWords(m_streak);
}

QString ProgressModel::bestLine() const
{
    return uiText("Лучшая серия — ") + QString::number(m_best) + QLatin1Char(' ') + pluralDays(m_best);
}

QString ProgressModel::awardsLine() const
{
    return uiText("Серия: ") + QString::number(m_streak) + uiText(" · лучшая ") + QString::number(m_best);
}

void ProgressModel::refresh()
{
    const QDateTime now = Clock::instance().now();
    const QDate today = Clock::instance().localNow().date();
    const SettingsSuite *s = suite();
    const QSet<QString> done = s ? storedDoneDays(*s) : QSet<QString>();

    if (m_tasks) {
        const auto [closed, total] = m_tasks->todayProgress();
        m_todayDone = closed;
        m_todayTotal = total;
    } else {
        m_todayDone = m_todayTotal = 0;
    }
    m_streak = currentStreak(now, done);
    m_best = bestStreak(done);
    m_todayMarked = done.contains(doneDayKey(today));

    AwardCounts counts = Award::count({m_tasks, m_reminders, m_meetings, m_team, m_people, nullptr});
    counts.bestStreak = m_best;
    m_awards.clear();
    m_awardsReceived = 0;
    for (const Award &a : Award::table(counts)) {
        m_awardsReceived += a.received() ? 1 : 0;
        m_awards.append(QVariantMap{{"id", a.id},
                                    {"icon", a.icon},
                                    {"title", a.title},
                                    {"text", a.text},
                                    {"count", a.progress.first},
                                    {"target", a.progress.second},
                                    {"received", a.received()}});
    }

    const DateFormatter &weekday =
        cachedDateFormatter(QStringLiteral("EE"), appLanguageIsEnglish() ? QStringLiteral("en_US") : QStringLiteral("ru_RU"),
                            false);
    m_days.clear();
    for (int back = 13; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        const QString key = doneDayKey(day);
        m_days.append(QVariantMap{{"key", key},
                                  {"weekday", weekday.format(day.startOfDay(Clock::instance().timeZone()))},
                                  {"day", day.day()},
                                  {"done", done.contains(key)},
                                  {"today", back == 0}});
    }

    m_midnight->watch({});
    Q_EMIT changed();
}

} // namespace dunmar
