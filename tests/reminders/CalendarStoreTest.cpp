#include "reminders/CalendarStore.h"

#include "StoreFixture.h"

#include <QFile>

using namespace dunmar;

namespace {

class CalendarStoreTest : public test::StoreFixture
{
protected:
    QString calendarId() { return events->defaultCalendar(events::CalendarKind::Events)->id; }

    QString addRaw(const char *title, QDateTime start, qint64 minutes, bool allDay = false,
                   QList<events::Attendee> attendees = {}, std::optional<QString> notes = {})
    {
        events::Event e;
        e.calendarId = calendarId();
        e.title = QString::fromUtf8(title);
        e.start = start;
        e.end = start.addSecs(minutes * 60);
        e.allDay = allDay;
        e.attendees = attendees;
        e.notes = notes;
        EXPECT_TRUE(events->saveEvent(e));
        return e.id;
    }
};

} // namespace

TEST_F(CalendarStoreTest, WithoutAccessNothingIsListedOrCreated)
{
    events->setAccess(events::EventStore::Access::Denied);
    CalendarStore store(events);
    EXPECT_FALSE(store.access());
    store.refresh();
    EXPECT_TRUE(store.upcoming().isEmpty());
    EXPECT_FALSE(store.addEvent(QStringLiteral("x"), at(3, 12, 10), 30, {}));
    EXPECT_TRUE(store.findEvents({}).isEmpty());
}

TEST_F(CalendarStoreTest, UpcomingHoldsTheComingWeekThatHasNotEnded)
{
    addRaw("закончилась", at(3, 11, 14, 0), 59);
    addRaw("идёт", at(3, 11, 14, 0), 70);
    addRaw("шестой день", at(3, 17, 10), 30);
    addRaw("восьмой день", at(3, 19, 10), 30);
    CalendarStore store(events);
    ASSERT_TRUE(store.access());
    store.refresh();
    QStringList titles;
    for (const auto &e : store.upcoming())
        titles << e.title;
    EXPECT_EQ(titles, (QStringList{"идёт", "шестой день"}));
    // Span queries keep what has ended.
    EXPECT_EQ(store.events(at(3, 11), at(3, 12)).size(), 2);
}

TEST_F(CalendarStoreTest, CreatedMeetingsCarryAlarmsAndAParticipantsLine)
{
    CalendarStore store(events);
    const auto one = store.addEvent(QStringLiteral("Созвон"), at(3, 12, 10), 30, {}, QString(), {}, 15);
    ASSERT_TRUE(one);
    auto stored = events->event(one->id);
    EXPECT_EQ(stored->notes, QStringLiteral("Назначено в Дунмаре"));
    EXPECT_FALSE(stored->location);
    EXPECT_EQ(stored->alarms, (QList<events::Alarm>{events::Alarm::before(900)}));

    const auto two = store.addEvent(QStringLiteral("Планёрка"), at(3, 12, 12), 0,
                                    {QStringLiteral("Иван Петров"), QStringLiteral("Мария")}, QStringLiteral("Офис"), {}, 30);
    ASSERT_TRUE(two);
    stored = events->event(two->id);
    EXPECT_EQ(stored->notes, QStringLiteral("Участники: Иван Петров, Мария\nНазначено в Дунмаре"));
    EXPECT_EQ(stored->alarms, (QList<events::Alarm>{events::Alarm::before(900), events::Alarm::before(1800)}));
    EXPECT_EQ(two->end, two->start);
    EXPECT_EQ(two->people, (QStringList{"Иван Петров", "Мария"}));
    EXPECT_EQ(two->location, QStringLiteral("Офис"));
    EXPECT_EQ(store.upcoming().size(), 2);

    store.removeEvent(one->id);
    EXPECT_FALSE(events->event(one->id));
    EXPECT_EQ(store.upcoming().size(), 1);
    EXPECT_TRUE(store.addAlarm(two->id, 60));
    EXPECT_EQ(events->event(two->id)->alarms.size(), 3);
    EXPECT_FALSE(store.addAlarm(QStringLiteral("нет"), 60));
}

TEST_F(CalendarStoreTest, PeopleFromAttendeesOrTheNotesLine)
{
    const struct {
        const char *notes;
        QStringList people;
    } cases[] = {
        {"Participants: Ann , ,  Bob\t\nНазначено в Дунмаре", {"Ann", "Bob"}},
        {"повестка\n\nпро бюджет\nУчастники: Иван, Мария", {"Иван", "Мария"}},
        {"participants: Ann", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalendarStore::peopleFromNotes(QString::fromUtf8(c.notes)), c.people) << c.notes;

    addRaw("безымянные", at(3, 12, 10), 30, false, {{QString(), QStringLiteral("a@x")}},
           QStringLiteral("Участники: Иван"));
    addRaw("с именем", at(3, 12, 11), 30, false, {{QStringLiteral("Пётр"), QString()}}, QStringLiteral("Участники: Иван"));
    CalendarStore store(events);
    const auto found = store.events(at(3, 12), at(3, 13));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].people, QStringList{"Иван"});
    EXPECT_EQ(found[1].people, QStringList{"Пётр"});
}

TEST_F(CalendarStoreTest, FindsMeetingsByTheStemOfANameFirstWord)
{
    addRaw("Созвон с Иваном", at(3, 12, 10), 30);
    addRaw("Обед с Марией", at(3, 13, 13), 60);
    addRaw("Ли и Ян", at(3, 14, 9), 30);
    addRaw("Началось 59 минут назад", at(3, 11, 14, 1), 120);
    addRaw("Началось 61 минуту назад", at(3, 11, 13, 59), 120);
    addRaw("Весь день Иван", at(3, 12), 24 * 60, true);
    CalendarStore store(events);
    const auto titles = [&](const QStringList &names, std::optional<QDateTime> day = {}) {
        QStringList out;
        for (const auto &e : store.findEvents(names, day))
            out << e.title;
        return out;
    };
    EXPECT_EQ(titles({QStringLiteral("Иван")}), QStringList{"Созвон с Иваном"});
    EXPECT_EQ(titles({QStringLiteral("Мария Соколова")}), QStringList{"Обед с Марией"});
    EXPECT_EQ(titles({QStringLiteral("Ян")}), QStringList{"Ли и Ян"});
    EXPECT_EQ(titles({}), (QStringList{"Началось 59 минут назад", "Созвон с Иваном", "Обед с Марией", "Ли и Ян"}));
    EXPECT_EQ(titles({}, at(3, 13, 8)), QStringList{"Обед с Марией"});
}

TEST_F(CalendarStoreTest, ADamagedEventFileIsNotWrittenOver)
{
    const QString id = addRaw("Хрупкая встреча", at(3, 12, 10), 30);
    const QString path = QDir(root).filePath(calendarId() + QStringLiteral("/") + id + QStringLiteral(".ics"));
    ASSERT_TRUE(QFile::exists(path));
    test::writeFile(path, "BEGIN:VCALENDAR\nBROKEN");
    events->rescan();
    CalendarStore store(events);
    EXPECT_FALSE(store.addAlarm(id, 30));
    store.removeEvent(id);
    EXPECT_EQ(test::readFile(path), QByteArray("BEGIN:VCALENDAR\nBROKEN"));
}

// The fixture's now is 15:00 on 11 March: an event that ends at 15:00 has
// ended; the week runs until the start of the 18th.
TEST_F(CalendarStoreTest, UpcomingEdgesOfNowAndOfTheWeek)
{
    addRaw("кончилась ровно сейчас", at(3, 11, 14), 60);
    addRaw("кончится через минуту", at(3, 11, 14), 61);
    addRaw("седьмой день", at(3, 18, 10), 30);
    CalendarStore store(events);
    store.refresh();
    QStringList titles;
    for (const auto &e : store.upcoming())
        titles << e.title;
    EXPECT_EQ(titles, QStringList{"кончится через минуту"});
}

// A meeting that began exactly an hour ago is no longer found; a name's
// stem is its first word less one letter, at least three letters.
TEST_F(CalendarStoreTest, FindEdgesOfTheHourAndOfTheStem)
{
    addRaw("Началось ровно час назад", at(3, 11, 14), 120);
    addRaw("Звонок с Анной", at(3, 12, 10), 30);
    addRaw("Обед со Львом", at(3, 12, 13), 30);
    addRaw("Через 59 дней", at(3, 11, 15).addDays(59), 30);
    addRaw("Через 61 день", at(3, 11, 15).addDays(61), 30);
    CalendarStore store(events);
    const auto titles = [&](const QStringList &names) {
        QStringList out;
        for (const auto &e : store.findEvents(names))
            out << e.title;
        return out;
    };
    EXPECT_EQ(titles({}), (QStringList{"Звонок с Анной", "Обед со Львом", "Через 59 дней"}));
    EXPECT_EQ(titles({QStringLiteral("Анна")}), QStringList{"Звонок с Анной"}) << "«анн» of a four-letter name";
    EXPECT_TRUE(titles({QStringLiteral("Лев")}).isEmpty()) << "a three-letter name is its own stem";
}

// The second alarm is added for any lead but the first alarm's fifteen minutes.
TEST_F(CalendarStoreTest, ASecondAlarmForEveryLeadButFifteen)
{
    CalendarStore store(events);
    const std::pair<qint64, QList<events::Alarm>> cases[] = {
        {14, {events::Alarm::before(900), events::Alarm::before(840)}},
        {15, {events::Alarm::before(900)}},
        {16, {events::Alarm::before(900), events::Alarm::before(960)}},
    };
    for (const auto &[lead, alarms] : cases) {
        const auto made = store.addEvent(QStringLiteral("Созвон"), at(3, 12, 10), 30, {}, {}, {}, lead);
        ASSERT_TRUE(made) << lead;
        EXPECT_EQ(events->event(made->id)->alarms, alarms) << lead;
    }
}

// A meeting the event store refuses is logged and gives none; the week stays.
TEST_F(CalendarStoreTest, ARefusedMeetingIsLoggedAndChangesNothing)
{
    addRaw("есть", at(3, 12, 10), 30);
    CalendarStore store(events);
    store.refresh();
    const auto before = store.upcoming();
    events->setAccess(events::EventStore::Access::Failing);
    EXPECT_FALSE(store.addEvent(QStringLiteral("Новая"), at(3, 12, 12), 30, {}));
    EXPECT_EQ(store.upcoming(), before);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QString::fromUtf8("встреча не сохранилась: "))) << logLines[0].toStdString();
    EXPECT_FALSE(store.addAlarm(before.first().id, 30));
}
