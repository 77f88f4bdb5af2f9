#include "reminders/RemindersStore.h"

#include "StoreFixture.h"

#include <QSignalSpy>

using namespace dunmar;
using Unit = RepeatRule::Unit;

namespace {

class RemindersStoreTest : public test::StoreFixture
{
protected:
    std::unique_ptr<RemindersStore> open()
    {
        auto store = std::make_unique<RemindersStore>(events, settings.get());
        store->requestAccess();
        EXPECT_TRUE(settle([&] { return store->loaded(); }));
        return store;
    }

    QString addRaw(events::Reminder r)
    {
        if (r.calendarId.isEmpty())
            r.calendarId = events->defaultCalendar(events::CalendarKind::Reminders)->id;
        EXPECT_TRUE(events->saveReminder(r));
        return r.id;
    }
};

} // namespace

TEST_F(RemindersStoreTest, AccessRefusedLeavesItEmptyButLoaded)
{
    events->setAccess(events::EventStore::Access::Denied);
    RemindersStore store(events, settings.get());
    store.requestAccess();
    ASSERT_TRUE(settle([&] { return store.loaded(); }));
    EXPECT_FALSE(store.access());
    EXPECT_FALSE(store.add(QStringLiteral("x"), {}));
    store.addPhrase(QStringLiteral("позвонить завтра"));
    EXPECT_TRUE(store.items().isEmpty());
}

TEST_F(RemindersStoreTest, AddWritesTheScheduleIntoTheEventStore)
{
    auto store = open();
    EXPECT_FALSE(store->add(QString(), {}));
    // A blank title is kept as the file reads it back: empty.
    ASSERT_TRUE(store->add(QStringLiteral(" "), {}));
    EXPECT_EQ(store->items().front().title, QString());

    // A rule without a day gives no due date, no alarm and no repeat.
    const auto undated = store->add(QStringLiteral("a"), {std::nullopt, std::nullopt, RepeatRule{Unit::Week, 1}});
    const auto r1 = events->reminder(*undated);
    EXPECT_FALSE(r1->due);
    EXPECT_TRUE(r1->alarms.isEmpty());
    EXPECT_TRUE(r1->recurrences.isEmpty());

    // A day without minutes: the date alone, the rule, no alarm.
    const auto dayOnly = store->add(QStringLiteral("b"), {at(3, 12), std::nullopt, RepeatRule{Unit::Month, 1}});
    const auto r2 = events->reminder(*dayOnly);
    EXPECT_EQ(r2->due, (events::DueDate{QDate(2026, 3, 12), std::nullopt}));
    EXPECT_TRUE(r2->alarms.isEmpty());
    EXPECT_EQ(r2->recurrences, (QList<events::Recurrence>{{events::Frequency::Monthly, 1, std::nullopt}}));
    const auto item2 = *store->item(*dayOnly);
    EXPECT_FALSE(item2.hasTime);
    EXPECT_FALSE(item2.timeText());

    // 1500 minutes roll over to 01:00 of the next day, with an alarm there.
    const auto late = store->add(QStringLiteral("c"), {at(3, 12), 1500, std::nullopt});
    const auto r3 = events->reminder(*late);
    EXPECT_EQ(r3->due, (events::DueDate{QDate(2026, 3, 13), QTime(1, 0)}));
    EXPECT_EQ(r3->alarms, (QList<events::Alarm>{events::Alarm::at(at(3, 13, 1))}));
    EXPECT_EQ(store->item(*late)->timeText(), QStringLiteral("01:00"));
}

TEST_F(RemindersStoreTest, ReadsRemindersAsPlainItems)
{
    events::Reminder two;
    two.title = QStringLiteral("Два правила");
    two.notes = QString();
    two.due = events::DueDate{QDate(2026, 3, 12), QTime(10, 0)};
    two.alarms = {events::Alarm::at(at(3, 12, 10)), events::Alarm::at(at(3, 12, 9)), events::Alarm::before(600)};
    two.recurrences = {{events::Frequency::Weekly, 2, std::nullopt}, {events::Frequency::Daily, 1, std::nullopt}};
    const QString id = addRaw(two);
    events::Reminder relative;
    relative.title = QStringLiteral("Относительный");
    relative.alarms = {events::Alarm::before(600)};
    const QString relId = addRaw(relative);
    const auto red = events->createCalendar(QStringLiteral("Работа"), events::CalendarKind::Reminders, 0xFF0000);

    auto store = open();
    const auto item = *store->item(id);
    EXPECT_EQ(item.repeatRule, (RepeatRule{Unit::Week, 2}));
    EXPECT_EQ(item.alarm, at(3, 12, 9));
    EXPECT_FALSE(item.notes);
    EXPECT_EQ(item.due, at(3, 12, 10));
    EXPECT_TRUE(item.hasTime);
    EXPECT_EQ(item.timeText(), QStringLiteral("10:00"));
    EXPECT_FALSE(store->item(relId)->alarm);
    const auto lists = store->lists();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(std::any_of(lists.begin(), lists.end(), [&](const ReminderList &l) { return l.id == red.id && l.color == 0xFF0000; }));

    // Rescheduling leaves exactly the schedule's rule and one alarm.
    store->update(item, {at(3, 14), 600, RepeatRule{Unit::Day, 1}});
    const auto r = events->reminder(id);
    EXPECT_EQ(r->recurrences.size(), 1);
    EXPECT_EQ(r->alarms, (QList<events::Alarm>{events::Alarm::at(at(3, 14, 10))}));
    EXPECT_EQ(store->item(id)->repeatRule, (RepeatRule{Unit::Day, 1}));
}

TEST_F(RemindersStoreTest, SectionsPinnedOverdueDaysAndUndated)
{
    const auto add = [&](const char *title, std::optional<QDateTime> due, bool time = true) {
        events::Reminder r;
        r.title = QString::fromUtf8(title);
        if (due)
            r.due = events::DueDate{due->date(), time ? std::optional(due->time()) : std::nullopt};
        return addRaw(r);
    };
    add("утро", at(3, 11, 9));
    add("вчера", at(3, 10, 23, 59));
    add("пятница", at(3, 13, 8));
    const QString pin = add("закреп", at(3, 9, 8));
    add("Яблоко", std::nullopt);
    add("Арбуз", std::nullopt);
    add("арбуз", std::nullopt);
    events::Reminder done;
    done.title = QStringLiteral("сделано");
    done.completed = true;
    done.completionDate = at(3, 11, 14);
    const QString doneId = addRaw(done);
    events::Reminder yesterday;
    yesterday.title = QStringLiteral("вчерашнее");
    yesterday.completed = true;
    yesterday.completionDate = at(3, 10, 14);
    const QString oldId = addRaw(yesterday);

    auto store = open();
    EXPECT_FALSE(store->item(oldId));
    store->togglePin(*store->item(pin));
    store->togglePin(*store->item(doneId));
    const auto groups = store->groups();
    QStringList titles;
    for (const auto &g : groups)
        titles << g.title;
    EXPECT_EQ(titles, (QStringList{"Закреплено", "Просрочено", "Сегодня, 11 марта", "Пятница, 13 марта", "Без срока"}));
    EXPECT_EQ(groups[0].items.size(), 1); // the pinned completed one is in no section
    EXPECT_EQ(groups[1].items.front().title, QStringLiteral("вчера"));
    EXPECT_EQ(groups[2].items.front().title, QStringLiteral("утро"));
    QStringList undated;
    for (const auto &i : groups[4].items)
        undated << i.title;
    EXPECT_EQ(undated, (QStringList{"Арбуз", "Яблоко", "арбуз"}));
    EXPECT_EQ(store->doneToday().size(), 1);

    // Pinning and unpinning leaves the stored set as it was.
    const QStringList before = settings->stringListValue(RemindersStore::pinnedKey).value_or(QStringList{});
    store->togglePin(*store->item(pin));
    store->togglePin(*store->item(pin));
    QStringList after = settings->stringListValue(RemindersStore::pinnedKey).value_or(QStringList{});
    QStringList sortedBefore = before;
    sortedBefore.sort();
    after.sort();
    EXPECT_EQ(after, sortedBefore);
}

TEST_F(RemindersStoreTest, EditsAreWrittenAtOnce)
{
    auto store = open();
    const QString id = *store->add(QStringLiteral("Позвонить"), {at(3, 12), 600, std::nullopt});
    const auto otherList = events->createCalendar(QStringLiteral("Дом"), events::CalendarKind::Reminders);

    store->toggle(*store->item(id));
    EXPECT_TRUE(events->reminder(id)->completed);
    EXPECT_TRUE(store->item(id)->completed);
    store->fetch();
    ASSERT_TRUE(settle([&] { return store->item(id) && store->doneToday().size() == 1; }));

    store->rename(*store->item(id), QStringLiteral("  Позвонить маме \n"));
    EXPECT_EQ(events->reminder(id)->title, QStringLiteral("Позвонить маме"));
    const QByteArray file = test::readFile(fileOf(id));
    store->rename(*store->item(id), QStringLiteral(" Позвонить маме "));
    EXPECT_EQ(test::readFile(fileOf(id)), file); // no save

    store->setNotes(id, QStringLiteral("про отпуск"));
    EXPECT_EQ(store->item(id)->notes, QStringLiteral("про отпуск"));
    store->move(*store->item(id), otherList.id);
    EXPECT_EQ(events->reminder(id)->calendarId, otherList.id);
    EXPECT_EQ(store->item(id)->list, QStringLiteral("Дом"));
    store->move(*store->item(id), QStringLiteral("нет такого"));
    EXPECT_EQ(events->reminder(id)->calendarId, otherList.id);

    store->remove(id);
    EXPECT_FALSE(store->item(id));
    EXPECT_FALSE(events->reminder(id));
}

TEST_F(RemindersStoreTest, OutsideChangesComeBack)
{
    auto store = open();
    // Another program writes into the same folders.
    events::EventStore other(root);
    events::Reminder r;
    r.calendarId = other.defaultCalendar(events::CalendarKind::Reminders)->id;
    r.title = QStringLiteral("Снаружи");
    ASSERT_TRUE(other.saveReminder(r));
    ASSERT_TRUE(settle([&] { return store->item(r.id).has_value(); }));
    EXPECT_EQ(store->item(r.id)->title, QStringLiteral("Снаружи"));
    ASSERT_TRUE(other.removeReminder(r.id));
    ASSERT_TRUE(settle([&] { return !store->item(r.id).has_value(); }));
}

TEST_F(RemindersStoreTest, ADamagedFileIsLeftAsItIs)
{
    auto store = open();
    const QString id = *store->add(QStringLiteral("Хрупкое"), {at(3, 12), 600, std::nullopt});
    const QString path = fileOf(id);
    test::writeFile(path, "BEGIN:VCALENDAR\nBROKEN");
    events->rescan();
    store->update(*store->item(id), {at(3, 20), 600, std::nullopt});
    store->toggle(*store->item(id));
    store->remove(id);
    EXPECT_EQ(test::readFile(path), QByteArray("BEGIN:VCALENDAR\nBROKEN"));
}

TEST_F(RemindersStoreTest, RequestsDuringAFetchCollapseIntoOne)
{
    auto store = open();
    QSignalSpy lists(store.get(), &RemindersStore::listsChanged);
    store->fetch();
    // Three changes while the fetch runs: one further fetch after it.
    events->createCalendar(QStringLiteral("Один"), events::CalendarKind::Reminders);
    store->fetch();
    store->fetch();
    store->fetch();
    ASSERT_TRUE(settle([&] { return store->lists().size() == 2; }));
    EXPECT_EQ(lists.count(), 1);
}

TEST_F(RemindersStoreTest, AFailedSaveIsLoggedAndChangesNothing)
{
    auto store = open();
    const QString id = *store->add(QStringLiteral("Есть"), {at(3, 12), 600, std::nullopt});
    const auto before = store->items();
    events->setAccess(events::EventStore::Access::Failing);
    EXPECT_FALSE(store->add(QStringLiteral("Новое"), {}));
    store->addPhrase(QString::fromUtf8("позвонить завтра в 10"));
    store->update(*store->item(id), {at(3, 20), 600, std::nullopt});
    EXPECT_EQ(store->items(), before);
    ASSERT_EQ(logLines.size(), 3);
    EXPECT_TRUE(logLines[0].startsWith(QString::fromUtf8("Дунмар: напоминание не сохранилось — ")));
    EXPECT_TRUE(logLines[1].startsWith(QString::fromUtf8("Дунмар: напоминание не сохранилось — ")));
    EXPECT_TRUE(logLines[2].startsWith(QString::fromUtf8("Дунмар: напоминание не обновилось — ")));
}

TEST_F(RemindersStoreTest, AccessOnceGrantedIsKeptAcrossStarts)
{
    {
        RemindersStore first(events, settings.get());
        EXPECT_FALSE(first.accessRemembered());
        first.requestAccess();
        ASSERT_TRUE(settle([&] { return first.access(); }));
        EXPECT_TRUE(first.accessRemembered());
    }
    // The next start asks by itself: no prompt.
    RemindersStore second(events, settings.get());
    ASSERT_TRUE(settle([&] { return second.loaded(); }));
    EXPECT_TRUE(second.access());

    // A refusal later forgets it.
    events->setAccess(events::EventStore::Access::Denied);
    second.requestAccess();
    ASSERT_TRUE(settle([&] { return !second.access(); }));
    EXPECT_FALSE(second.accessRemembered());
    RemindersStore third(events, settings.get());
    test::waitFor([&] { clock->advance(300); return false; }, 200);
    EXPECT_FALSE(third.access());
}

// Said on Thursday 12 March: the weekly rule starts on Monday 16 March and
// keeps its weekday in the file (BYDAY) and when read back.
TEST_F(RemindersStoreTest, AWeekdayRuleIsStoredWithItsWeekday)
{
    clock->setNow(at(3, 12, 10));
    auto store = open();
    store->addPhrase(QString::fromUtf8("каждый понедельник в 9 планёрка"));
    ASSERT_EQ(store->items().size(), 1);
    const auto item = store->items().front();
    EXPECT_EQ(item.title, QString::fromUtf8("Планёрка"));
    EXPECT_EQ(item.due, at(3, 16, 9));
    EXPECT_EQ(item.repeatRule, (RepeatRule{Unit::Week, 1, 2}));

    QFile file(fileOf(item.id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ics = file.readAll();
    EXPECT_TRUE(ics.contains("RRULE:FREQ=WEEKLY;BYDAY=MO")) << ics.toStdString();

    store.reset();
    events::EventStore::resetShared();
    events = std::make_shared<events::EventStore>(root);
    auto again = open();
    ASSERT_EQ(again->items().size(), 1);
    EXPECT_EQ(again->items().front().repeatRule, (RepeatRule{Unit::Week, 1, 2}));

    // Moved to Tuesday 17 March, the rule follows the day.
    again->update(again->items().front(), {at(3, 17), 540, RepeatRule{Unit::Week, 1, 2}});
    EXPECT_EQ(events->reminder(item.id)->recurrences.front().weekday, std::nullopt);
    again->update(*again->item(item.id), {at(3, 23), 540, RepeatRule{Unit::Week, 1, 2}});
    EXPECT_EQ(events->reminder(item.id)->recurrences.front().weekday, 2);
}

// 02:30 on 28 March 2027 does not exist in Berlin: the schedule gives 03:00 CEST.
TEST_F(RemindersStoreTest, AScheduleInASkippedHourGivesTheNextExistingTime)
{
    const QTimeZone berlin("Europe/Berlin");
    clock->setTimeZone(berlin);
    const ReminderSchedule schedule{QDate(2027, 3, 28).startOfDay(berlin), 150, std::nullopt};
    const auto when = schedule.date();
    ASSERT_TRUE(when);
    EXPECT_TRUE(when->isValid());
    EXPECT_EQ(*when, QDateTime(QDate(2027, 3, 28), QTime(1, 0), QTimeZone::utc()));
}

// The archive holds what was completed from the start of today, the newest first.
TEST_F(RemindersStoreTest, DoneTodayStartsAtMidnightNewestFirst)
{
    const auto done = [&](const char *title, const QDateTime &when) {
        events::Reminder r;
        r.title = QString::fromUtf8(title);
        r.completed = true;
        r.completionDate = when;
        return addRaw(r);
    };
    done("в 10", at(3, 11, 10));
    done("в полночь", at(3, 11, 0, 0));
    const QString lastMinute = done("вчера в 23:59", at(3, 10, 23, 59));
    done("в 14", at(3, 11, 14));
    auto store = open();
    QStringList titles;
    for (const auto &item : store->doneToday())
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{"в 14", "в 10", "в полночь"}));
    EXPECT_FALSE(store->item(lastMinute));
}

// Every write that the event store refuses logs one line and leaves the
// published item as it was.
TEST_F(RemindersStoreTest, ARefusedEditOrRemovalLeavesTheItemAsItWas)
{
    auto store = open();
    const QString id = *store->add(QStringLiteral("Есть"), {at(3, 12), 600, std::nullopt}, QStringLiteral("заметка"));
    const auto otherList = events->createCalendar(QStringLiteral("Дом"), events::CalendarKind::Reminders);
    ASSERT_TRUE(settle([&] { return store->lists().size() == 2; }));
    const auto before = store->items();
    const ReminderItem item = *store->item(id);
    events->setAccess(events::EventStore::Access::Failing);
    store->toggle(item);
    store->rename(item, QStringLiteral("Другое"));
    store->setNotes(id, QStringLiteral("другая"));
    store->move(item, otherList.id);
    store->remove(id);
    EXPECT_EQ(store->items(), before);
    const QString notUpdated = QString::fromUtf8("Дунмар: напоминание не обновилось — ");
    ASSERT_EQ(logLines.size(), 5) << logLines.join(u'\n').toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(logLines[i].startsWith(notUpdated)) << logLines[i].toStdString();
    EXPECT_TRUE(logLines[4].startsWith(QString::fromUtf8("Дунмар: напоминание не удалилось — "))) << logLines[4].toStdString();
    events->setAccess(events::EventStore::Access::Granted);
    const auto stored = events->reminder(id);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->completed);
    EXPECT_EQ(stored->title, QStringLiteral("Есть"));
}

// Minutes past the day roll over whole days, forwards and backwards.
TEST_F(RemindersStoreTest, ScheduleMinutesRollOverAtTheDaysEdges)
{
    const std::pair<qint64, QDateTime> cases[] = {
        {0, at(3, 12)},           {1439, at(3, 12, 23, 59)}, {1440, at(3, 13)},
        {-1, at(3, 11, 23, 59)},  {-1440, at(3, 11)},        {-1441, at(3, 10, 23, 59)},
    };
    for (const auto &[minutes, moment] : cases)
        EXPECT_EQ(ReminderSchedule({at(3, 12), minutes, std::nullopt}).date(), moment) << minutes;
}

// Notes as the store publishes them after add and after setNotes are what a
// fresh store reads back from the files: NUL left out, "\r" dropped, spaces
// and tabs at the ends trimmed, notes of nothing but those are none.
TEST_F(RemindersStoreTest, PublishedNotesAreWhatTheFileReadsBack)
{
    auto store = open();
    struct Case {
        QString notes;
        std::optional<QString> published;
    };
    const std::optional<QString> none;
    const QList<Case> cases = {
        {QStringLiteral(" "), none},
        {QStringLiteral("\r\t"), none},
        {QString(), none},
        {QStringLiteral("до") + QChar(0) + QStringLiteral("после"), QStringLiteral("допосле")},
        {QStringLiteral("строка\r\nвторая"), QStringLiteral("строка\nвторая")},
        {QStringLiteral("  про отпуск\t "), QStringLiteral("про отпуск")},
        {QStringLiteral("первая\nвторая"), QStringLiteral("первая\nвторая")},
    };
    QStringList added, set;
    for (const Case &c : cases) {
        added << *store->add(QStringLiteral("Позвонить"), {}, c.notes);
        EXPECT_EQ(store->item(added.last())->notes, c.published) << added.size();
        set << *store->add(QStringLiteral("Позвонить"), {}, QStringLiteral("старое"));
        store->setNotes(set.last(), c.notes);
        EXPECT_EQ(store->item(set.last())->notes, c.published) << set.size();
    }

    auto again = std::make_shared<events::EventStore>(root);
    RemindersStore fresh(again, settings.get());
    fresh.requestAccess();
    ASSERT_TRUE(settle([&] { return fresh.loaded() && fresh.items().size() == 2 * cases.size(); }));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(fresh.item(added[i])->notes, cases[i].published) << i;
        EXPECT_EQ(fresh.item(set[i])->notes, cases[i].published) << i;
    }
    // The first store, read again, publishes the same.
    store->fetch();
    ASSERT_TRUE(settle([&] { return store->items().size() == 2 * cases.size(); }));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(store->item(added[i])->notes, cases[i].published) << i;
        EXPECT_EQ(store->item(set[i])->notes, cases[i].published) << i;
    }
}

// A fetch under way while the store adds and edits reads the folder as it was
// before: its answer must not take the new reminder or the new notes away.
TEST_F(RemindersStoreTest, AFetchBegunBeforeAWriteDoesNotUndoIt)
{
    auto store = open();
    const QString edited = *store->add(QStringLiteral("Позвонить"), {}, QStringLiteral("старое"));
    ASSERT_TRUE(settle([&] { return store->item(edited).has_value(); }));
    store->fetch();
    const QString added = *store->add(QStringLiteral("Купить хлеб"), {});
    store->setNotes(edited, QStringLiteral("новое"));
    int changes = 0, undone = 0;
    QObject::connect(store.get(), &RemindersStore::itemsChanged, [&] {
        ++changes;
        if (!store->item(added) || store->item(edited)->notes != QStringLiteral("новое"))
            ++undone;
    });
    // Another program's reminder comes in by a fetch begun after the one above.
    events::EventStore other(root);
    events::Reminder r;
    r.calendarId = other.defaultCalendar(events::CalendarKind::Reminders)->id;
    r.title = QStringLiteral("Снаружи");
    ASSERT_TRUE(other.saveReminder(r));
    ASSERT_TRUE(settle([&] { return store->item(r.id).has_value(); }));
    EXPECT_GE(changes, 1);
    EXPECT_EQ(undone, 0);
    EXPECT_TRUE(store->item(added));
    EXPECT_EQ(store->item(edited)->notes, QStringLiteral("новое"));
}
