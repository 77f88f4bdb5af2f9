// The lists as another calendar program reads them (the Debian python3-icalendar
// package over the folder, as vdir clients do): names, colours, titles, dues,
// alarms, repeat rules, and a zone definition for every zone a time names.
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/events/EventStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::events;

namespace {

QJsonObject readWithOutsideProgram(const QString &root)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_VDIR_SCRIPT), root});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

Reminder reminder(const QString &title, const QString &list, DueDate due)
{
    Reminder r;
    r.title = title;
    r.calendarId = list;
    r.due = due;
    return r;
}

} // namespace

TEST(OutsideReader, ReadsOurListsAsWeDo)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()));
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    NotificationCenter::setShared(nullptr);
    const QString root = QDir(home.path()).filePath("calendars");
    EventStore store(root);
    const Calendar work = store.createCalendar(QStringLiteral("Работа"), CalendarKind::Reminders, 0x3366FF);
    const QString standard = store.defaultCalendar(CalendarKind::Reminders)->id;

    Reminder call = reminder(QStringLiteral("Позвонить Ивану"), work.id, DueDate{QDate(2026, 12, 17), QTime(10, 0)});
    call.alarms = {Alarm::at(QDateTime(QDate(2026, 12, 17), QTime(6, 45), QTimeZone::utc()))};
    call.recurrences = {Recurrence{Frequency::Weekly, 2, std::nullopt}};
    Reminder gift = reminder(QStringLiteral("Купить подарок"), work.id, DueDate{QDate(2026, 12, 20), std::nullopt});
    gift.recurrences = {Recurrence{Frequency::Daily, 3, std::nullopt}};
    Reminder report = reminder(QStringLiteral("Отправить отчёт"), standard, DueDate{QDate(2026, 12, 18), QTime(12, 30)});
    for (Reminder *r : {&call, &gift, &report})
        ASSERT_TRUE(store.saveReminder(*r));
    // Where the zone is UTC by name, times are written in UTC.
    clock->setTimeZone(QTimeZone("Etc/UTC"));
    Reminder utc = reminder(QStringLiteral("Проверить почту"), standard, DueDate{QDate(2026, 12, 19), QTime(8, 0)});
    ASSERT_TRUE(store.saveReminder(utc));
    const QByteArray utcFile = test::readFile(QDir(root).filePath(standard + "/" + utc.id + ".ics"));
    EXPECT_TRUE(utcFile.contains("DUE:20261219T080000Z")) << utcFile.toStdString();
    EXPECT_FALSE(utcFile.contains("TZID")) << utcFile.toStdString();

    const QJsonObject seen = readWithOutsideProgram(root);
    QHash<QString, QJsonObject> items;
    QHash<QString, QString> listOf;
    QHash<QString, QJsonObject> lists;
    for (const QJsonValue &l : seen.value("lists").toArray()) {
        const QJsonObject list = l.toObject();
        lists.insert(list.value("folder").toString(), list);
        for (const QJsonValue &i : list.value("items").toArray()) {
            const QJsonObject item = i.toObject();
            items.insert(item.value("title").toString(), item);
            listOf.insert(item.value("title").toString(), list.value("name").toString());
            // Every zone a time names is defined in the file.
            EXPECT_EQ(item.value("zonesNamed"), item.value("zonesDefined")) << item.value("title").toString().toStdString();
        }
    }
    EXPECT_EQ(lists.value(work.id).value("name").toString(), QStringLiteral("Работа"));
    EXPECT_EQ(lists.value(work.id).value("color").toString(), QStringLiteral("#3366FF"));
    EXPECT_EQ(lists.value(standard).value("name").toString(), QStringLiteral("Напоминания"));

    struct Expected {
        const char *title;
        const char *list;
        const char *due;
        QJsonArray alarms;
        QJsonValue rrule;
        QJsonArray zones;
    };
    const Expected expected[] = {
        {"Позвонить Ивану", "Работа", "2026-12-17T07:00:00Z", {"2026-12-17T06:45:00Z"}, "FREQ=WEEKLY;INTERVAL=2", {"Europe/Moscow"}},
        {"Купить подарок", "Работа", "2026-12-20", {}, "FREQ=DAILY;INTERVAL=3", {}},
        {"Отправить отчёт", "Напоминания", "2026-12-18T09:30:00Z", {}, QJsonValue::Null, {"Europe/Moscow"}},
        {"Проверить почту", "Напоминания", "2026-12-19T08:00:00Z", {}, QJsonValue::Null, {}},
    };
    ASSERT_EQ(items.size(), 4);
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.title);
        const QJsonObject item = items.value(QString::fromUtf8(e.title));
        EXPECT_EQ(listOf.value(QString::fromUtf8(e.title)), QString::fromUtf8(e.list));
        EXPECT_EQ(item.value("due").toString(), QString::fromUtf8(e.due));
        EXPECT_EQ(item.value("alarms").toArray(), e.alarms);
        EXPECT_EQ(item.value("rrule"), e.rrule);
        EXPECT_EQ(item.value("zonesNamed").toArray(), e.zones);
    }
}
