#pragma once

#include "tasks/TaskItem.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class SettingsSuite;
class Timer;

// The user's working week: work days (1 Sunday … 7 Saturday), start and end
// in minutes from midnight, and the zone in which they hold.
struct WorkSchedule {
    enum class Preset { FiveTwo, SixOne, EveryDay, Custom };

    QSet<int> days{2, 3, 4, 5, 6};
    int start = 540;
    int end = 1080;
    QString timeZone;

    bool operator==(const WorkSchedule &) const = default;

    static WorkSchedule defaults();
    // The saved schedule ("workSchedule"), or the default.
    static WorkSchedule load(SettingsSuite *settings);
    // The working-hours form {"d", "s", "e", "tz"}, days ascending.
    QJsonObject hoursJson() const;
    static std::optional<WorkSchedule> fromHours(const QVariantMap &hours);

    static Preset preset(const QSet<int> &days);
    static std::optional<QSet<int>> presetDays(Preset preset);
    static QString presetTitle(Preset preset);
    static QList<Preset> allPresets() { return {Preset::FiveTwo, Preset::SixOne, Preset::EveryDay, Preset::Custom}; }

    bool isWorkDay(const QDateTime &moment) const;
    static int minuteOfDay(const QDateTime &moment, const QString &zoneId);
    static QString clockText(int minutes);
    static QString clockText(int minutes, bool english);
    static QString daysText(const QSet<int> &days);
    static QString weekdayShort(int day);
    static QString weekdayShort(int day, bool english);
    static std::optional<QString> zoneNote(const QString &zoneId);
};

// The one current schedule: saved in the settings and published, 2 s after
// the last change, as the working hours of the user's profile card.
class WorkScheduleStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shared")
public:
    explicit WorkScheduleStore(SettingsSuite *settings, QObject *parent = nullptr);
    static WorkScheduleStore *shared();

    const WorkSchedule &schedule() const { return m_schedule; }
    // Writes the published value only: nothing is saved or pushed.
    void setPublished(const WorkSchedule &s);

    void apply(const QSet<int> &days, int start, int end);
    void reload();
    void pushIfChanged();

    // The back end: the signed-in account (empty for none), and the profile
    // operation that publishes the hours and answers the updated card or none.
    std::function<QString()> account;
    std::function<void(const QJsonObject &hours, std::function<void(std::optional<QJsonObject> card)> done)> pushHours;
    std::function<void(const QJsonObject &card)> cardConfirmed;
    std::function<void()> scheduleMorningBrief;

    static constexpr qint64 pushDelayMs = 2000;
    static inline const QString scheduleKey = QStringLiteral("workSchedule");
    static inline const QString pushedKey = QStringLiteral("workSchedulePushed");

Q_SIGNALS:
    void scheduleChanged();

private:
    QString pushKey() const;

    // The suite it was made with; once that one is gone (the shared store
    // outlives a test's home), the standard suite of the moment.
    SettingsSuite *settings() const;
    QPointer<SettingsSuite> m_settings;
    WorkSchedule m_schedule;
    Timer *m_pushSoon;
};

QString pluralTasks(qint64 n);
QString pluralDays(qint64 n);
QString priorityWord(TaskItem::Priority p);

} // namespace dunmar
