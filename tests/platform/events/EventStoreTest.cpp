#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/events/EventStore.h"
#include "platform/events/ICalCodec.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::events;

namespace {

class EventStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
        NotificationCenter::setShared(nullptr);
        root = QDir(home.path()).filePath("calendars");
    }
    void TearDown() override { platform::setLogSink({}); }

    std::unique_ptr<EventStore> open() { return std::make_unique<EventStore>(root); }

    QString fileOf(const EventStore &store, const QString &id) const
    {
        const auto r = store.reminder(id);
        return QDir(root).filePath(r->calendarId + "/" + id + ".ics");
    }

    RecordingNotificationCenter &center() { return static_cast<RecordingNotificationCenter &>(NotificationCenter::shared()); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    QString root;
    QStringList lines;
};

Reminder sampleReminder()
{
    Reminder r;
    r.title = QStringLiteral("Позвонить Ивану");
    r.notes = QStringLiteral("про договор\nголос");
    r.due = DueDate{QDate(2026, 12, 17), QTime(10, 0)};
    r.alarms = {Alarm::at(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone::utc()))};
    r.priority = 1;
    r.recurrences = {Recurrence{Frequency::Weekly, 2, std::nullopt}};
    return r;
}

} // namespace

TEST_F(EventStoreTest, StartsWithADefaultListAndCalendar)
{
    auto store = open();
    ASSERT_TRUE(store->defaultCalendar(CalendarKind::Reminders));
    ASSERT_TRUE(store->defaultCalendar(CalendarKind::Events));
    EXPECT_EQ(store->defaultCalendar(CalendarKind::Reminders)->title, QStringLiteral("Напоминания"));
    // Kept on disk: a second opening finds the same lists.
    const QString id = store->defaultCalendar(CalendarKind::Reminders)->id;
    store.reset();
    EXPECT_EQ(open()->defaultCalendar(CalendarKind::Reminders)->id, id);
}

TEST_F(EventStoreTest, ReminderRoundTripsThroughItsICalendarFile)
{
    auto store = open();
    Reminder r = sampleReminder();
    ASSERT_TRUE(store->saveReminder(r));
    EXPECT_EQ(r.id.size(), 36);
    const QByteArray file = test::readFile(fileOf(*store, r.id));
    EXPECT_TRUE(file.contains("BEGIN:VTODO"));
    EXPECT_TRUE(file.contains("BEGIN:VALARM"));
    EXPECT_TRUE(file.contains("RRULE:FREQ=WEEKLY;INTERVAL=2"));
    EXPECT_EQ(test::fileMode(fileOf(*store, r.id)), 0600);

    store.reset();
    auto again = open();
    const auto read = again->reminder(r.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, r);
    EXPECT_EQ(again->lookup(r.id), Lookup::Found);
    EXPECT_EQ(again->lookup("NO-SUCH-ID"), Lookup::Missing);
}

TEST_F(EventStoreTest, QueriesSplitOpenAndRecentlyCompleted)
{
    auto store = open();
    Reminder open1 = sampleReminder(), done1 = sampleReminder(), old = sampleReminder();
    done1.completed = true;
    old.completed = true;
    old.completionDate = clock->now().addDays(-5);
    for (Reminder *r : {&open1, &done1, &old})
        ASSERT_TRUE(store->saveReminder(*r));
    EXPECT_EQ(store->reminders({}).size(), 1);
    EventStore::ReminderQuery recent{EventStore::ReminderQuery::Kind::CompletedBetween, clock->now().addDays(-3), clock->now()};
    const auto completed = store->reminders(recent);
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.first().id, done1.id);

    std::optional<QList<Reminder>> fetched;
    store->fetchReminders({}, nullptr, [&](auto list) { fetched = list; });
    EXPECT_FALSE(fetched); // delivered later, from the event loop
    ASSERT_TRUE(test::waitFor([&] { return fetched.has_value(); }));
    EXPECT_EQ(fetched->size(), 1);
}

TEST_F(EventStoreTest, RefusedAndFailingAccess)
{
    auto store = open();
    store->setAccess(EventStore::Access::Denied);
    EXPECT_FALSE(store->requestAccess(CalendarKind::Reminders).granted);
    EXPECT_TRUE(store->requestAccess(CalendarKind::Reminders).error.isEmpty());

    store->setAccess(EventStore::Access::Failing);
    const auto answer = store->requestAccess(CalendarKind::Reminders);
    EXPECT_FALSE(answer.granted);
    EXPECT_FALSE(answer.error.isEmpty());
    Reminder r = sampleReminder();
    EXPECT_FALSE(store->saveReminder(r));
    bool called = false;
    std::optional<QList<Reminder>> fetched{QList<Reminder>{}};
    store->fetchReminders({}, nullptr, [&](auto list) { called = true; fetched = list; });
    ASSERT_TRUE(test::waitFor([&] { return called; }));
    EXPECT_FALSE(fetched.has_value()); // a failed fetch, not an empty list
}

TEST_F(EventStoreTest, OutsideEditComesBackWithAChangeSignal)
{
    auto store = open();
    Reminder r = sampleReminder();
    ASSERT_TRUE(store->saveReminder(r));
    clock->advance(EventStore::debounceMs);
    QSignalSpy changed(store.get(), &EventStore::changed);
    QSignalSpy activity(store.get(), &EventStore::diskActivity);

    // A second writer: another store over the same folders, in place of another program.
    {
        EventStore other(root);
        auto theirs = other.reminder(r.id);
        ASSERT_TRUE(theirs);
        theirs->completed = true;
        theirs->title = QStringLiteral("Позвонить Ивану Петровичу");
        ASSERT_TRUE(other.saveReminder(*theirs));
    }
    ASSERT_TRUE(activity.wait(5000));
    clock->advance(EventStore::debounceMs);
    ASSERT_GE(changed.size(), 1);
    const auto now = store->reminder(r.id);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->completed);
    EXPECT_EQ(now->title, QStringLiteral("Позвонить Ивану Петровичу"));
    EXPECT_TRUE(store->reminders({}).isEmpty());
}

// A change of ours while the folders are being read on the worker: the read
// saw the file as another program left it just before, and must not put that
// back over our removal or our save. Another program's new file still comes in.
TEST_F(EventStoreTest, OwnChangeDuringAFolderReadIsNotUndoneByIt)
{
    for (const bool removeIt : {true, false}) {
        SCOPED_TRACE(removeIt ? "removed" : "saved");
        auto store = open();
        Reminder r = sampleReminder();
        ASSERT_TRUE(store->saveReminder(r));
        store->rescan();
        const QString path = fileOf(*store, r.id);

        QSemaphore reached, gate;
        store->setScanPause([&] {
            reached.release();
            gate.acquire();
        });
        QSignalSpy activity(store.get(), &EventStore::diskActivity);
        QByteArray theirs = test::readFile(path);
        theirs.replace("SUMMARY:Позвонить Ивану", "SUMMARY:Позвонить Ивану Петровичу");
        test::writeFile(path, theirs);
        Reminder other;
        other.id = removeIt ? QStringLiteral("OTHER-1") : QStringLiteral("OTHER-2");
        other.title = QStringLiteral("Купить хлеб");
        test::writeFile(QFileInfo(path).absolutePath() + "/" + other.id + ".ics",
                        ical::encode(other, {}, clock->timeZone(), clock->now()));
        ASSERT_TRUE(activity.wait(5000));

        clock->advance(EventStore::scanDelayMs); // the read starts and stops once it has the files
        ASSERT_TRUE(reached.tryAcquire(1, 5000));
        Reminder ours = r;
        ours.title = QStringLiteral("Позвонить Ивану вечером");
        if (removeIt)
            ASSERT_TRUE(store->removeReminder(r.id));
        else
            ASSERT_TRUE(store->saveReminder(ours));
        store->setScanPause({});
        gate.release();
        clock->advance(EventStore::debounceMs);

        if (removeIt) {
            EXPECT_EQ(store->lookup(r.id), Lookup::Missing);
            EXPECT_FALSE(QFile::exists(path));
        } else {
            ASSERT_TRUE(store->reminder(r.id));
            EXPECT_EQ(store->reminder(r.id)->title, ours.title);
        }
        const auto outside = store->reminder(other.id);
        ASSERT_TRUE(outside);
        EXPECT_EQ(outside->title, other.title);
        if (!removeIt)
            QFile::remove(path);
    }
}

TEST_F(EventStoreTest, PropertiesOfOtherProgramsAreKept)
{
    auto store = open();
    Reminder r = sampleReminder();
    ASSERT_TRUE(store->saveReminder(r));
    const QString path = fileOf(*store, r.id);
    QByteArray bytes = test::readFile(path);
    bytes.replace("BEGIN:VALARM", "CATEGORIES:Работа\r\nX-OTHER-APP:1\r\nBEGIN:VALARM");
    test::writeFile(path, bytes);
    store->rescan();
    r.completed = true;
    ASSERT_TRUE(store->saveReminder(r));
    const QByteArray after = test::readFile(path);
    EXPECT_TRUE(after.contains("X-OTHER-APP:1"));
    EXPECT_TRUE(after.contains("CATEGORIES:Работа"));
    EXPECT_TRUE(after.contains("STATUS:COMPLETED"));
}

TEST_F(EventStoreTest, DamagedFileIsSkippedNotLostAndNotTakenAsGone)
{
    auto store = open();
    Reminder r = sampleReminder();
    ASSERT_TRUE(store->saveReminder(r));
    const QString path = fileOf(*store, r.id);
    const QString listDir = QFileInfo(path).absolutePath();

    // A half-written file of an item we know, and a stray broken file.
    test::writeFile(path, "BEGIN:VCALENDAR\nBEGIN:VTODO\nUID:");
    test::writeFile(QDir(listDir).filePath("broken.ics"), "not a calendar");
    store->rescan();
    EXPECT_EQ(store->lookup(r.id), Lookup::Found); // the last good reading stays
    EXPECT_EQ(store->reminders({}).size(), 1);
    EXPECT_EQ(store->lookup("broken"), Lookup::Unreadable);
    EXPECT_EQ(test::readFile(QDir(listDir).filePath("broken.ics")), QByteArray("not a calendar"));
    EXPECT_EQ(lines.size(), 2);
    store->rescan();
    EXPECT_EQ(lines.size(), 2); // reported once

    // A fresh store never saw a good copy: the item counts as unreadable, not gone.
    auto fresh = open();
    EXPECT_EQ(fresh->lookup(r.id), Lookup::Unreadable);
}

TEST_F(EventStoreTest, RemovingAReminderDeletesItsFile)
{
    auto store = open();
    Reminder r = sampleReminder();
    ASSERT_TRUE(store->saveReminder(r));
    const QString path = fileOf(*store, r.id);
    ASSERT_TRUE(store->removeReminder(r.id));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(store->lookup(r.id), Lookup::Missing);
    EXPECT_FALSE(store->removeReminder(r.id));
}

TEST_F(EventStoreTest, WeeklySeriesKeepsItsWallTimeAcrossDaylightSaving)
{
    const QTimeZone berlin("Europe/Berlin");
    clock->setTimeZone(berlin);
    clock->setNow(QDateTime(QDate(2026, 3, 16), QTime(8, 0), berlin));
    auto store = open();
    Event e;
    e.title = QStringLiteral("Планёрка");
    e.start = QDateTime(QDate(2026, 3, 16), QTime(9, 0), berlin);
    e.end = e.start.addSecs(1800);
    e.recurrences = {Recurrence{Frequency::Weekly, 1, std::nullopt}};
    e.alarms = {Alarm::before(900)};
    e.attendees = {Attendee{QStringLiteral("Мария"), QStringLiteral("maria@example.org")}};
    ASSERT_TRUE(store->saveEvent(e));

    const auto span = store->events(e.start, e.start.addDays(21));
    ASSERT_EQ(span.size(), 3);
    for (const Event &o : span)
        EXPECT_EQ(o.start.toTimeZone(berlin).time(), QTime(9, 0)) << o.start.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(span[2].start.toUTC().time(), QTime(7, 0)); // summer time from 29 March
    EXPECT_EQ(span[0].attendees, e.attendees);

    // The alarm of the next occurrence waits in the notification centre.
    clock->advance(EventStore::debounceMs);
    const auto pending = center().pending();
    ASSERT_FALSE(pending.isEmpty());
    EXPECT_EQ(pending.first().fireDate, e.start.addSecs(-900));
}

TEST_F(EventStoreTest, OneOccurrenceIsRemovedOrChangedNeverTheSeries)
{
    auto store = open();
    Event e;
    e.title = QStringLiteral("Созвон");
    e.start = QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());
    e.end = e.start.addSecs(3600);
    e.recurrences = {Recurrence{Frequency::Daily, 1, std::nullopt}};
    ASSERT_TRUE(store->saveEvent(e));
    const QString series = e.id;
    auto days = store->events(e.start, e.start.addDays(5));
    ASSERT_EQ(days.size(), 5);

    ASSERT_TRUE(store->removeEvent(days[1].id));
    Event moved = days[2];
    moved.start = moved.start.addSecs(3600);
    moved.end = moved.end.addSecs(3600);
    moved.title = QStringLiteral("Созвон позже");
    ASSERT_TRUE(store->saveEvent(moved, Span::ThisEvent));

    store.reset();
    auto again = open();
    days = again->events(e.start, e.start.addDays(5));
    ASSERT_EQ(days.size(), 4);
    EXPECT_EQ(days[1].title, QStringLiteral("Созвон позже"));
    EXPECT_EQ(days[1].start.time(), QTime(13, 0));
    EXPECT_EQ(days[2].title, QStringLiteral("Созвон"));
    const QByteArray file = test::readFile(QDir(root).filePath(days[0].calendarId + "/" + series + ".ics"));
    EXPECT_TRUE(file.contains("EXDATE"));
    EXPECT_TRUE(file.contains("RECURRENCE-ID"));

    // This and the following ones: the series ends before the fourth day.
    ASSERT_TRUE(again->removeEvent(days[2].id, Span::FutureEvents));
    EXPECT_EQ(again->events(e.start, e.start.addDays(10)).size(), 2);
    ASSERT_TRUE(again->event(series));
}

TEST_F(EventStoreTest, AlarmsOfOpenRemindersAreScheduled)
{
    auto store = open();
    Reminder r = sampleReminder();
    const QDateTime fire = clock->now().addSecs(3600);
    r.alarms = {Alarm::at(fire)};
    ASSERT_TRUE(store->saveReminder(r));
    clock->advance(EventStore::debounceMs);
    auto pending = center().pending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().title, *r.title);
    EXPECT_EQ(pending.first().fireDate, fire);

    r.completed = true;
    ASSERT_TRUE(store->saveReminder(r));
    clock->advance(EventStore::debounceMs);
    EXPECT_TRUE(center().pending().isEmpty());
}

// An alarm before a due time of the wall clock follows a change of zone
// at the next plan: 10:00 less 15 minutes in Berlin is 08:45 UTC.
TEST_F(EventStoreTest, AlarmsFollowAChangeOfZone)
{
    clock->setTimeZone(QTimeZone::utc());
    clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc()));
    auto store = open();
    Reminder r = sampleReminder();
    r.alarms = {Alarm::before(900)};
    ASSERT_TRUE(store->saveReminder(r));
    clock->advance(EventStore::debounceMs);
    ASSERT_EQ(center().pending().size(), 1);
    EXPECT_EQ(center().pending()[0].fireDate, QDateTime(QDate(2026, 12, 17), QTime(9, 45), QTimeZone::utc()));

    clock->setTimeZone(QTimeZone("Europe/Berlin"));
    clock->advance(6 * 3600 * 1000); // the plan is made again every six hours
    ASSERT_EQ(center().pending().size(), 1);
    EXPECT_EQ(center().pending()[0].fireDate, QDateTime(QDate(2026, 12, 17), QTime(8, 45), QTimeZone::utc()));
}

// Two files with one identifier (another program's copy): the reminder
// shows once, from the first file by name, and its alarm is planned once.
TEST_F(EventStoreTest, ASecondFileOfOneReminderIsNotShown)
{
    auto store = open();
    Reminder r = sampleReminder();
    r.alarms = {Alarm::at(clock->now().addSecs(3600))};
    ASSERT_TRUE(store->saveReminder(r));
    const QString path = fileOf(*store, r.id);
    QByteArray copy = test::readFile(path);
    copy.replace("SUMMARY:Позвонить Ивану", "SUMMARY:Позвонить Ивану ещё раз");
    test::writeFile(QFileInfo(path).absolutePath() + "/zz-copy.ics", copy);
    store->rescan();
    const QList<Reminder> shown = store->reminders({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, r.title);
    const auto pending = center().pending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].title, *r.title);
}

TEST_F(EventStoreTest, ListsOfTheirOwnAndMovingBetweenThem)
{
    auto store = open();
    const Calendar work = store->createCalendar(QStringLiteral("Работа"), CalendarKind::Reminders, 0xff0000);
    const Calendar birthdays = store->createCalendar(QStringLiteral("Дни рождения"), CalendarKind::Events, std::nullopt,
                                                     CalendarType::Birthday);
    EXPECT_EQ(store->calendars(CalendarKind::Reminders).size(), 2);
    EXPECT_EQ(store->calendar(birthdays.id)->type, CalendarType::Birthday);
    EXPECT_NE(store->defaultCalendar(CalendarKind::Reminders)->id, work.id);

    Reminder r = sampleReminder();
    ASSERT_TRUE(store->saveReminder(r));
    const QString first = fileOf(*store, r.id);
    r.calendarId = work.id;
    ASSERT_TRUE(store->saveReminder(r));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(fileOf(*store, r.id)));
    EXPECT_EQ(store->reminders({}).size(), 1);

    store.reset();
    auto again = open();
    EXPECT_EQ(again->calendar(work.id)->color, 0xff0000u);
    EXPECT_EQ(again->reminder(r.id)->calendarId, work.id);
    ASSERT_TRUE(again->removeCalendar(work.id));
    EXPECT_EQ(again->lookup(r.id), Lookup::Missing);
}

TEST_F(EventStoreTest, LongRussianTextsSurviveLineFolding)
{
    auto store = open();
    Reminder r = sampleReminder();
    r.title = QStringLiteral("Подготовить квартальный отчёт для совета директоров, согласовать с бухгалтерией; «срочно»");
    r.notes = QString(QStringLiteral("Ёлки, ёжики и щётки — ")).repeated(12) + QStringLiteral("\nвторая строка, с запятой; и точкой с запятой");
    ASSERT_TRUE(store->saveReminder(r));
    const QByteArray file = test::readFile(fileOf(*store, r.id));
    for (const QByteArray &line : file.split('\n'))
        EXPECT_LE(line.size(), 76);
    store.reset();
    EXPECT_EQ(open()->reminder(r.id)->notes, r.notes);
    EXPECT_EQ(open()->reminder(r.id)->title, r.title);
}

// A due time a spring change skips reads as the next existing time, and a
// weekly rule keeps its BYDAY; a repeated time is written as its first moment.
TEST(ICalCodec, WallTimesInsideAClockChangeAndWeekdayRules)
{
    const QTimeZone berlin("Europe/Berlin");
    const QByteArray skipped = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:A1\r\n"
                               "DUE;TZID=Europe/Berlin:20270328T023000\r\nRRULE:FREQ=WEEKLY;BYDAY=SU\r\n"
                               "END:VTODO\r\nEND:VCALENDAR\r\n";
    const auto item = ical::decode(skipped, berlin);
    ASSERT_TRUE(item);
    const Reminder r = std::get<Reminder>(*item);
    EXPECT_EQ(r.due, (DueDate{QDate(2027, 3, 28), QTime(3, 0)}));
    ASSERT_EQ(r.recurrences.size(), 1);
    EXPECT_EQ(r.recurrences.front().weekday, 1);

    Reminder repeated;
    repeated.id = QStringLiteral("B2");
    repeated.due = DueDate{QDate(2026, 10, 25), QTime(2, 30)};
    repeated.recurrences = {Recurrence{Frequency::Weekly, 1, std::nullopt, 1}};
    const QDateTime now(QDate(2026, 10, 1), QTime(9, 0), QTimeZone::utc());
    const QByteArray written = ical::encode(repeated, {}, berlin, now);
    EXPECT_TRUE(written.contains("BYDAY=SU")) << written.toStdString();
    const auto back = ical::decode(written, berlin);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<Reminder>(*back).due, repeated.due);
    EXPECT_EQ(std::get<Reminder>(*back).recurrences, repeated.recurrences);
}
