// Series another program wrote: rules that repeat every second, minute or
// hour since 1900 without an end, with removed and changed occurrences. A
// span query gives what the rule gives inside its window.
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/events/EventStore.h"
#include "platform/events/ICalCodec.h"

#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::events;

namespace {

QDateTime utc(int y, int m, int d, int h, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

// One series file: the master's rule lines, then whole extra VEVENTs.
QByteArray seriesFile(const QByteArray &master, const QByteArray &more = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//peer//EN\r\n"
           "BEGIN:VEVENT\r\nUID:S1\r\nSUMMARY:Тик\r\n" + master + "END:VEVENT\r\n" + more + "END:VCALENDAR\r\n";
}

QByteArray moved(const QByteArray &original, const QByteArray &start, const QByteArray &title)
{
    return "BEGIN:VEVENT\r\nUID:S1\r\nRECURRENCE-ID:" + original + "\r\nDTSTART:" + start + "\r\nDURATION:PT1S\r\nSUMMARY:" +
           title + "\r\nEND:VEVENT\r\n";
}

const QByteArray everySecond = "DTSTART:19000101T000000Z\r\nDTEND:19000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n";

// "<start stamp> <title>" of each occurrence, in order.
QStringList describe(const QList<Event> &found)
{
    QStringList out;
    for (const Event &e : found)
        out << ical::stamp(e.start) + QLatin1Char(' ') + e.title.value_or(QString());
    return out;
}

ical::EventSeries decoded(const QByteArray &bytes)
{
    const auto item = ical::decode(bytes, QTimeZone::utc());
    EXPECT_TRUE(item && std::holds_alternative<ical::EventSeries>(*item));
    return item ? std::get<ical::EventSeries>(*item) : ical::EventSeries{};
}

} // namespace

TEST(RecurrenceWindow, OccurrencesComeFromTheWindowNotFromTheStart)
{
    struct Case {
        const char *name;
        QByteArray file;
        QDateTime from, to;
        QStringList expected;
    };
    const QDateTime nine = utc(2026, 12, 16, 9);
    const Case cases[] = {
        {"every second since 1900", seriesFile(everySecond), nine, nine.addSecs(10),
         {"20261216T090000Z Тик", "20261216T090001Z Тик", "20261216T090002Z Тик", "20261216T090003Z Тик",
          "20261216T090004Z Тик", "20261216T090005Z Тик", "20261216T090006Z Тик", "20261216T090007Z Тик",
          "20261216T090008Z Тик", "20261216T090009Z Тик"}},
        {"one second changed in place", seriesFile(everySecond, moved("20261216T090003Z", "20261216T090003Z", "Заменено")),
         nine, nine.addSecs(10),
         {"20261216T090000Z Тик", "20261216T090001Z Тик", "20261216T090002Z Тик", "20261216T090003Z Заменено",
          "20261216T090004Z Тик", "20261216T090005Z Тик", "20261216T090006Z Тик", "20261216T090007Z Тик",
          "20261216T090008Z Тик", "20261216T090009Z Тик"}},
        {"one second removed", seriesFile(everySecond + "EXDATE:20261216T090005Z\r\n"), nine, nine.addSecs(10),
         {"20261216T090000Z Тик", "20261216T090001Z Тик", "20261216T090002Z Тик", "20261216T090003Z Тик",
          "20261216T090004Z Тик", "20261216T090006Z Тик", "20261216T090007Z Тик", "20261216T090008Z Тик",
          "20261216T090009Z Тик"}},
        // The third second leaves the window; one from 1999 comes into it beside the seventh.
        {"moved out of and into the window",
         seriesFile(everySecond, moved("20261216T090003Z", "20261216T090030Z", "Позже") +
                                     moved("19991231T235959Z", "20261216T090007Z", "Из прошлого")),
         nine, nine.addSecs(10),
         {"20261216T090000Z Тик", "20261216T090001Z Тик", "20261216T090002Z Тик", "20261216T090004Z Тик",
          "20261216T090005Z Тик", "20261216T090006Z Тик", "20261216T090007Z Тик", "20261216T090007Z Из прошлого",
          "20261216T090008Z Тик", "20261216T090009Z Тик"}},
        // 4 006 400 400 s from 1900 to 09:00 on 16 December 2026: 2 past a multiple of 7.
        {"every seventh second",
         seriesFile("DTSTART:19000101T000000Z\r\nDURATION:PT1S\r\nRRULE:FREQ=SECONDLY;INTERVAL=7\r\n"), nine,
         nine.addSecs(20), {"20261216T090005Z Тик", "20261216T090012Z Тик", "20261216T090019Z Тик"}},
        // 66 773 340 minutes: 4 past a multiple of 7.
        {"every seventh minute",
         seriesFile("DTSTART:19000101T000000Z\r\nDURATION:PT1S\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n"), nine,
         nine.addSecs(20 * 60), {"20261216T090300Z Тик", "20261216T091000Z Тик", "20261216T091700Z Тик"}},
        // 1 112 889 hours: 4 past a multiple of 5.
        {"every fifth hour",
         seriesFile("DTSTART:19000101T000000Z\r\nDURATION:PT1S\r\nRRULE:FREQ=HOURLY;INTERVAL=5\r\n"), nine,
         nine.addSecs(12 * 3600), {"20261216T100000Z Тик", "20261216T150000Z Тик", "20261216T200000Z Тик"}},
        // 46 370 days from 1 January 1900 to 16 December 2026: 2 past a multiple of 3.
        {"every third day at noon",
         seriesFile("DTSTART:19000101T120000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\n"), utc(2026, 12, 16, 0),
         utc(2026, 12, 21, 0), {"20261217T120000Z Тик", "20261220T120000Z Тик"}},
        // Moscow's wall seconds since 1900, whatever its offset was then.
        {"every second in Moscow wall time",
         seriesFile("DTSTART;TZID=Europe/Moscow:19000101T000000\r\nDTEND;TZID=Europe/Moscow:19000101T000001\r\n"
                    "RRULE:FREQ=SECONDLY\r\n"),
         nine, nine.addSecs(3), {"20261216T090000Z Тик", "20261216T090001Z Тик", "20261216T090002Z Тик"}},
        // Berlin's clocks go back at 03:00 on 25 October 2026: the wall hours
        // 00:00, 01:00 and 02:00 are summer time, 03:00 and 04:00 winter time.
        {"every hour in Berlin across the autumn change",
         seriesFile("DTSTART;TZID=Europe/Berlin:20261020T000000\r\nDURATION:PT1S\r\nRRULE:FREQ=HOURLY\r\n"),
         utc(2026, 10, 24, 22), utc(2026, 10, 25, 4),
         {"20261024T220000Z Тик", "20261024T230000Z Тик", "20261025T000000Z Тик", "20261025T020000Z Тик",
          "20261025T030000Z Тик"}},
        {"from inside the repeated hour",
         seriesFile("DTSTART;TZID=Europe/Berlin:20261020T000000\r\nDURATION:PT1S\r\nRRULE:FREQ=HOURLY\r\n"),
         utc(2026, 10, 25, 1, 30), utc(2026, 10, 25, 4), {"20261025T020000Z Тик", "20261025T030000Z Тик"}},
        {"a window before the start",
         seriesFile("DTSTART:20261216T090005Z\r\nDURATION:PT1S\r\nRRULE:FREQ=SECONDLY\r\n"), nine, nine.addSecs(8),
         {"20261216T090005Z Тик", "20261216T090006Z Тик", "20261216T090007Z Тик"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(ical::occurrences(decoded(c.file), c.from, c.to)), c.expected);
    }
}

TEST(RecurrenceWindow, AWideWindowGivesTheFirstOccurrencesUpToTheLimit)
{
    const QDateTime day = utc(2026, 12, 16, 0);
    const QList<Event> found = ical::occurrences(decoded(seriesFile(everySecond)), day, day.addDays(1));
    ASSERT_EQ(found.size(), ical::maxOccurrences);
    EXPECT_EQ(found.first().start, day);
    EXPECT_EQ(found.last().start, day.addSecs(ical::maxOccurrences - 1));
}

TEST(RecurrenceWindow, ThePeersSeriesInTheStoreKeepsItsRule)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    platform::setLogSink([](const QString &) {});
    NotificationCenter::setShared(nullptr);
    const QString root = QDir(home.path()).filePath("calendars");
    auto store = std::make_unique<EventStore>(root);
    const QString calendar = store->defaultCalendar(CalendarKind::Events)->id;
    const QString file = QDir(root).filePath(calendar + "/S1.ics");
    test::writeFile(file, seriesFile(everySecond, moved("20261216T090003Z", "20261216T090003Z", "Заменено")));
    store->rescan();

    const QDateTime nine = utc(2026, 12, 16, 9);
    const QList<Event> found = store->events(nine, nine.addSecs(10));
    ASSERT_EQ(found.size(), 10);
    EXPECT_EQ(found[3].id, QStringLiteral("S1/20261216T090003Z"));
    EXPECT_EQ(found[3].title, QStringLiteral("Заменено"));
    EXPECT_EQ(found[4].id, QStringLiteral("S1/20261216T090004Z"));
    EXPECT_EQ(found[4].calendarId, calendar);
    const auto one = store->event(QStringLiteral("S1/20261216T090004Z"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->start, nine.addSecs(4));

    // A change of one occurrence writes the file again: the rule stays every second.
    Event renamed = *one;
    renamed.title = QStringLiteral("Переименовано");
    ASSERT_TRUE(store->saveEvent(renamed, Span::ThisEvent));
    EXPECT_TRUE(test::readFile(file).contains("FREQ=SECONDLY")) << test::readFile(file).toStdString();
    store.reset();
    const QStringList again = describe(EventStore(root).events(nine.addSecs(3), nine.addSecs(6)));
    EXPECT_EQ(again, QStringList({"20261216T090003Z Заменено", "20261216T090004Z Переименовано", "20261216T090005Z Тик"}));
    platform::setLogSink({});
}
