#pragma once

#include "sync/SyncCollection.h"

#include <QJsonValue>
#include <QVariant>

namespace dunmar {

class UserSettings;
class SettingsSuite;
class WorkScheduleStore;

// The "life" collection: the done days ("day.<yyyy-MM-dd>" → 1), the
// vocabulary ("word.<lower case>" → the word), and a fixed set of
// preferences ("pref.<key>" → the stored value). A value from elsewhere of
// the wrong type or outside its preference's range, a day that is no date or
// a schedule that does not read stays out, with a diagnostics line.
class LifeSyncCollection final : public sync::SyncCollection
{
public:
    enum class Kind { Text, Flag, Integer, TextList, Schedule };
    struct Preference {
        QString key;
        Kind kind;
        bool (*inRange)(const QVariant &value) = nullptr; // none: every value of its kind
    };
    static const QList<Preference> &preferences();
    static inline const QString doneDaysKey = QStringLiteral("doneDays");

    LifeSyncCollection(SettingsSuite &suite, UserSettings &settings, WorkScheduleStore &schedule)
        : m_suite(suite), m_settings(settings), m_schedule(schedule)
    {
    }
    QString name() const override { return QStringLiteral("life"); }
    sync::ItemMap exportItems() override;
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override;
    void watch(QObject *context, std::function<void()> changed) override;

    // The stored value of a preference as it travels, and back when it is of its kind.
    static std::optional<QJsonValue> toJson(const QVariant &value);
    static std::optional<QVariant> fromJson(const QJsonValue &value, Kind kind);

private:
    SettingsSuite &m_suite;
    UserSettings &m_settings;
    WorkScheduleStore &m_schedule;
};

} // namespace dunmar
