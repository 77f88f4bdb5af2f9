#pragma once

#include "kit/Navigation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class DunmarCloud;
class PreferenceWatch;
class SettingsSuite;

// What the notifications page shows and writes: the reminder hour on a
// task's day, the brief slots and days, the four switches and the note that
// messages do not yet come while the program is closed. Every change is
// stored at once; the app model lays out what follows from it (the briefs on
// a slot or days change, the week report on "weekReportPush", the meeting
// alerts and the deadline reminders on their switches).
class NotificationsPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QObject *cloud READ cloudObject WRITE setCloudObject NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY changed)
    // Each {"value", "title", "chosen"}: off, 9, 10, 12.
    Q_PROPERTY(QVariantList hours READ hours NOTIFY changed)
    // Each {"raw", "title", "time", "chosen"}: morning, day, evening.
    Q_PROPERTY(QVariantList briefSlots READ briefSlots NOTIFY changed)
    // Each {"raw", "title", "chosen"}: daily, weekdays, every other day.
    Q_PROPERTY(QVariantList briefDays READ briefDays NOTIFY changed)
    // The days row takes choices only while a slot is chosen.
    Q_PROPERTY(bool daysEnabled READ daysEnabled NOTIFY changed)
    // Each {"key", "title", "description", "on"}.
    Q_PROPERTY(QVariantList switches READ switches NOTIFY changed)
    Q_PROPERTY(bool pushNoteShown READ pushNoteShown NOTIFY changed)
    Q_PROPERTY(QString pushNote READ pushNote CONSTANT)
public:
    explicit NotificationsPageModel(QObject *parent = nullptr);
    // Tests give the suite "weekReportPush" lives in and the language.
    NotificationsPageModel(SettingsSuite *suite, bool english, QObject *parent = nullptr);

    QObject *settings() const;
    void setSettings(QObject *settings);
    QObject *cloudObject() const;
    void setCloudObject(QObject *cloud);
    void setCloud(DunmarCloud *cloud);
    Navigation *navigation() const { return m_nav; }
    void setNavigation(Navigation *nav);

    QVariantList hours() const;
    QVariantList briefSlots() const;
    QVariantList briefDays() const;
    bool daysEnabled() const;
    QVariantList switches() const;
    bool pushNoteShown() const;
    static QString pushNote();

    // "Нет", or the hour as the interface writes it: "9:00", "9 AM".
    static QString hourTitle(int hour, bool english);
    // An absent or non-Bool "weekReportPush" reads as on.
    static bool weekReportOn(const SettingsSuite *suite);

    Q_INVOKABLE void chooseHour(int hour);
    // Adds the slot when it is not chosen, else takes it away.
    Q_INVOKABLE void toggleSlot(const QString &raw);
    Q_INVOKABLE void chooseDays(const QString &raw);
    Q_INVOKABLE void setSwitch(const QString &key, bool on);
    // "Показать сводку сейчас": the day briefing opens.
    Q_INVOKABLE void showBriefNow();

Q_SIGNALS:
    void settingsChanged();
    void changed();

private:
    QStringList chosenSlots() const;

    QPointer<SettingsSuite> m_suite;
    bool m_english = false;
    PreferenceWatch *m_prefs; // child
    QPointer<DunmarCloud> m_cloud;
    QMetaObject::Connection m_cloudWatch;
    QPointer<Navigation> m_nav;
};

} // namespace dunmar
