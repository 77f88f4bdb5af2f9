// Seeded random damage to the files of the event store: item files written by
// another program and a list's "calendar.json". Nothing crashes, the other
// items of the list stay, and what the damage left whole is read as it was.
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/events/EventStore.h"
#include "platform/events/ICalCodec.h"

#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::events;

namespace {

// As another calendar program writes it: its own zone definition, a repeat rule, an alarm.
const QByteArray outsideTodo = "BEGIN:VCALENDAR\r\n"
                               "VERSION:2.0\r\n"
                               "PRODID:-//Other//Tasks//EN\r\n"
                               "BEGIN:VTIMEZONE\r\n"
                               "TZID:Europe/Moscow\r\n"
                               "BEGIN:STANDARD\r\n"
                               "DTSTART:19700101T000000\r\n"
                               "TZOFFSETFROM:+0300\r\n"
                               "TZOFFSETTO:+0300\r\n"
                               "TZNAME:MSK\r\n"
                               "END:STANDARD\r\n"
                               "END:VTIMEZONE\r\n"
                               "BEGIN:VTODO\r\n"
                               "UID:outside-1\r\n"
                               "DTSTAMP:20261201T090000Z\r\n"
                               "SUMMARY:Купить хлеб и молоко\r\n"
                               "DESCRIPTION:по дороге домой\r\n"
                               "DUE;TZID=Europe/Moscow:20261218T180000\r\n"
                               "PRIORITY:5\r\n"
                               "STATUS:NEEDS-ACTION\r\n"
                               "RRULE:FREQ=DAILY;INTERVAL=2;COUNT=3\r\n"
                               "BEGIN:VALARM\r\n"
                               "ACTION:DISPLAY\r\n"
                               "DESCRIPTION:Купить хлеб\r\n"
                               "TRIGGER;VALUE=DATE-TIME:20261218T140000Z\r\n"
                               "END:VALARM\r\n"
                               "END:VTODO\r\n"
                               "END:VCALENDAR\r\n";

// Line damage as well as byte damage: a line dropped or doubled, a value replaced.
QByteArray damageLines(test::Mutator &m, const QByteArray &valid)
{
    QList<QByteArray> lines = valid.split('\n');
    const int at = m.below(int(lines.size()));
    switch (m.below(3)) {
    case 0: lines.removeAt(at); break;
    case 1: lines.insert(at, lines[at]); break;
    default: {
        const int colon = int(lines[at].indexOf(':'));
        if (colon > 0)
            lines[at] = lines[at].left(colon + 1) + m.hostileString().toUtf8() + "\r";
        break;
    }
    }
    return lines.join('\n');
}

class EventFilesRandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        NotificationCenter::setShared(nullptr);
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()));
    }
    void TearDown() override { platform::setLogSink({}); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
};

} // namespace

TEST_F(EventFilesRandomTest, DamagedItemFilesNeverCrashAndLeaveTheOthers)
{
    const QString root = QDir(home.path()).filePath("calendars");
    EventStore store(root);
    QList<Reminder> good;
    for (int i = 0; i < 3; ++i) {
        Reminder r;
        r.title = QStringLiteral("Дело %1").arg(i);
        r.due = DueDate{QDate(2026, 12, 20 + i), i ? std::optional<QTime>(QTime(10, 30)) : std::nullopt};
        r.priority = i;
        ASSERT_TRUE(store.saveReminder(r));
        good << r;
    }
    const QString list = good.first().calendarId;
    const QString path = QDir(root).filePath(list + "/outside-1.ics");
    ASSERT_TRUE(ical::decode(outsideTodo, QTimeZone::utc()).has_value());

    test::Mutator mutator(1217);
    test::ReachCount reach;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const QByteArray damaged = mutator.chance(50) ? mutator.mutateBytes(outsideTodo) : damageLines(mutator, outsideTodo);
        const auto decoded = ical::decode(damaged, QTimeZone::utc()); // the codec by itself
        if (decoded && std::holds_alternative<Reminder>(*decoded)) {
            Reminder r = std::get<Reminder>(*decoded);
            (void)ical::encode(r, damaged, QTimeZone::utc(), clock->now()); // writing over it does not crash either
        }
        if (round % 5)
            continue;
        test::writeFile(path, damaged); // and through the store, every fifth round
        store.rescan();
        for (const Reminder &r : good)
            EXPECT_TRUE(store.reminder(r.id) == r) << r.title->toStdString();
        reach.count(store.lookup("outside-1") == Lookup::Found);
    }
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
}

TEST_F(EventFilesRandomTest, DamagedListFilesKeepTheListAndWhatIsWhole)
{
    const QJsonObject valid{{"title", "Работа"}, {"kind", "reminders"}, {"type", "local"}, {"color", "#FF8800"}};
    test::Mutator mutator(99);
    test::ReachCount reach;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const QString root = QDir(home.path()).filePath(QStringLiteral("c%1").arg(round));
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(2));
        const QByteArray bytes = damaged.isObject() ? QJsonDocument(damaged.toObject()).toJson()
                                                    : mutator.mutateBytes(QJsonDocument(valid).toJson());
        test::writeFile(QDir(root).filePath("work/calendar.json"), bytes);
        EventStore store(root);
        const auto list = store.calendar("work");
        ASSERT_TRUE(list.has_value()); // the folder is the list, whatever its file says
        const QJsonObject o = damaged.toObject();
        if (damaged.isObject() && o.value("title") == valid.value("title"))
            EXPECT_EQ(list->title, QStringLiteral("Работа"));
        if (damaged.isObject() && o.value("color") == valid.value("color"))
            EXPECT_EQ(list->color, std::optional<quint32>(0xFF8800));
        reach.count(list->title == QStringLiteral("Работа"));
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}
