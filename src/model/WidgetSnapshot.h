#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace dunmar {

class SettingsSuite;

// Everything the home-screen widget shows: one record that the program writes
// as JSON into the group suite under "widgetSnapshot" and the widget only
// reads. Every key is always written and required when read.
struct WidgetSnapshot {
    // One line of the "today" block.
    struct Row {
        bool isReminder = false;
        QString lead;
        quint32 color = 0; // 0xRRGGBB
        QString title;
        bool operator==(const Row &) const = default;
    };
    // One entry of "tasks" or "reminders".
    struct Item {
        QString id;
        QString title;
        QString sub;
        bool urgent = false;
        bool late = false;
        bool operator==(const Item &) const = default;
    };
    // One entry of "plans".
    struct Plan {
        QString id;
        QString title;
        int percent = 0;
        QString next;
        QString date;
        bool operator==(const Plan &) const = default;
    };

    int done = 0;
    int total = 0;
    QList<Row> today;
    QString planTitle;
    QString planNext;
    int planPercent = 0;
    QString nextReminderTime;
    QString nextReminderTitle;
    QList<Item> tasks;
    int tasksOpen = 0;
    QList<Item> reminders;
    QList<Plan> plans;
    QString meetingTime;
    QString meetingTitle;
    int streak = 0;
    int awardsDone = 0;
    int awardsTotal = 0;
    int weekDone = 0;
    int delegationsOpen = 0;
    int delegationsLate = 0;

    bool operator==(const WidgetSnapshot &) const = default;

    static WidgetSnapshot empty() { return {}; }

    QJsonObject toJson() const;
    // Nothing when a key is missing or holds a value of another type.
    static std::optional<WidgetSnapshot> fromJson(const QJsonObject &o);

    static inline const QString key = QStringLiteral("widgetSnapshot");
    // Stores the snapshot as data under "widgetSnapshot" in the given suite,
    // by default the shared group suite.
    static void save(const WidgetSnapshot &snapshot, SettingsSuite *group = nullptr);
    // The stored snapshot; empty when nothing is stored or it does not decode.
    static WidgetSnapshot load(SettingsSuite *group = nullptr);
};

// The shared folder through which other programs hand audio files to the
// program ("<group folder>/Inbox/"); it is not created here.
QString appGroupInboxURL();

} // namespace dunmar
