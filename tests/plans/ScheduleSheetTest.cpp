#include "plans/ScheduleSheetModel.h"

#include "kit/DateFormat.h"
#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "platform/events/EventStore.h"
#include "plans/PlanHost.h"
#include "reminders/CalendarStore.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QTimeZone moscow("Europe/Moscow");

TEST(ScheduleSheet, DurationsTitleAndStart)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(moscow);
    QStringList labels;
    for (int m : ScheduleSheetModel::durationChoices())
        labels << ScheduleSheetModel::durationChip(m);
    EXPECT_EQ(labels, (QStringList{"15 мин", "30 мин", "45 мин", "1 ч", "1,5 ч", "2 ч"}));

    EXPECT_EQ(ScheduleSheetModel::titleFor("", {}), "Встреча");
    EXPECT_EQ(ScheduleSheetModel::titleFor("", {"Борис", "Анна"}), "Встреча: Борис, Анна");

    struct Case {
        QTime now;
        QDateTime start;
    };
    const QDate day(2026, 3, 13);
    const Case cases[] = {
        {QTime(14, 20), QDateTime(day, QTime(15, 0), moscow)},
        {QTime(9, 0), QDateTime(day, QTime(10, 0), moscow)},
        {QTime(23, 40), QDateTime(day.addDays(1), QTime(0, 0), moscow)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScheduleSheetModel::startFor("", QDateTime(day, c.now, moscow)), c.start) << c.now.toString().toStdString();
    // A phrase with its own time keeps it.
    const QDateTime said = ScheduleSheetModel::startFor("Созвон завтра в 15", QDateTime(day, QTime(14, 20), moscow));
    EXPECT_EQ(said, QDateTime(day.addDays(1), QTime(15, 0), moscow));
}

TEST(ScheduleSheet, TheInvitation)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(moscow);
    CalendarEvent e;
    e.title = "Планёрка";
    e.start = QDateTime(QDate(2026, 3, 16), QTime(10, 0), moscow);
    const QString when = "Когда: " + dayTimeFormatter().format(e.start, moscow);
    EXPECT_EQ(ScheduleSheetModel::inviteText(e, ""), "Приглашаю на встречу: Планёрка\n" + when);
    e.location = "Офис, 3 этаж";
    EXPECT_EQ(ScheduleSheetModel::inviteText(e, "Олег"),
              "Приглашаю на встречу: Планёрка\n" + when + "\nГде: Офис, 3 этаж\n— Олег");
}

class ScheduleSheetStore : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<CalendarStore> calendar;
    Navigation nav;
    PlanHost host;
    QString myName = "Олег";

    void SetUp() override
    {
        host.hooks.myName = [this] { return myName; };
        clock->setTimeZone(moscow);
        clock->setNow(QDateTime(QDate(2026, 3, 13), QTime(14, 20), moscow));
        events::EventStore::resetShared();
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        calendar = std::make_unique<CalendarStore>(events);
        calendar->requestAccess();
        ASSERT_TRUE(test::waitFor([&] { return calendar->access(); }));
    }
    void TearDown() override { events::EventStore::resetShared(); }
};

TEST_F(ScheduleSheetStore, ADraftFromAPlanBecomesAnEventAndAnInvitation)
{
    nav.setScheduleDraft({QUuid::createUuid(), {"Анна", "Борис", "Анна"}, "Следующая встреча: Планёрка"});
    ScheduleSheetModel sheet;
    sheet.setNav(&nav);
    sheet.setCalendar(calendar.get());
    sheet.setHost(&host);
    sheet.applyDraft(nav.scheduleDraft().people, nav.scheduleDraft().title);
    EXPECT_FALSE(sheet.focusPhrase()) << "a draft with a title opens without the keyboard";
    EXPECT_EQ(sheet.phrase(), "Следующая встреча: Планёрка");
    EXPECT_EQ(sheet.people(), (QStringList{"Анна", "Борис", "Анна"}));
    EXPECT_EQ(sheet.chips().size(), 2);
    EXPECT_EQ(sheet.minutes(), 60);
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 13), QTime(15, 0), moscow));
    // One tap takes every "Анна" out; the next one brings one back.
    sheet.togglePerson("Анна");
    EXPECT_EQ(sheet.people(), QStringList{"Борис"});
    sheet.togglePerson("Анна");
    EXPECT_EQ(sheet.people(), (QStringList{"Борис", "Анна"}));
    sheet.setMinutes(45);

    sheet.schedule();
    const auto made = events->events(sheet.start().addSecs(-60), sheet.start().addDays(1));
    ASSERT_EQ(made.size(), 1);
    const events::Event &e = made.first();
    EXPECT_EQ(e.start, QDateTime(QDate(2026, 3, 13), QTime(15, 0), moscow));
    EXPECT_EQ(e.end, e.start.addSecs(45 * 60));
    EXPECT_TRUE(e.title && !e.title->isEmpty());
    EXPECT_TRUE(e.notes && e.notes->startsWith("Участники: Борис, Анна")) << e.notes.value_or("").toStdString();
    EXPECT_EQ(e.alarms, QList<events::Alarm>{events::Alarm::before(900)});
    EXPECT_TRUE(nav.notice().text.startsWith("Назначено: "));
    EXPECT_FALSE(nav.scheduleDraft().shown()) << "a save closes the sheet at once";
    // The invitation follows 0.6 s later, in the host's share sheet.
    EXPECT_TRUE(host.shareItems().isEmpty());
    clock->advance(600);
    ASSERT_EQ(host.shareItems().size(), 1);
    const QString invite = host.shareItems().first().toString();
    EXPECT_TRUE(invite.startsWith("Приглашаю на встречу: " + *e.title + "\n"));
    EXPECT_TRUE(invite.endsWith("\n— Олег"));
    host.finishShare();
    EXPECT_TRUE(host.shareItems().isEmpty());
}

TEST_F(ScheduleSheetStore, TheInvitationComesAfterTheSheetHasGoneWithTheNameOfThen)
{
    nav.setScheduleDraft({QUuid::createUuid(), {"Анна"}, ""});
    auto sheet = std::make_unique<ScheduleSheetModel>();
    sheet->setNav(&nav);
    sheet->setCalendar(calendar.get());
    sheet->setHost(&host);
    sheet->applyDraft(nav.scheduleDraft().people, nav.scheduleDraft().title);
    sheet->setPlace("Офис");
    sheet->schedule();
    EXPECT_FALSE(nav.scheduleDraft().shown());
    // The sheet is gone and the name changed before the invitation is made.
    sheet.reset();
    myName = "Сергей";
    clock->advance(599);
    EXPECT_TRUE(host.shareItems().isEmpty()) << "not before 0.6 s";
    clock->advance(1);
    const QDateTime start(QDate(2026, 3, 13), QTime(15, 0), moscow);
    const QString expected = "Приглашаю на встречу: Встреча: Анна\nКогда: " + dayTimeFormatter().format(start, moscow) +
                             "\nГде: Офис\n— Сергей";
    EXPECT_EQ(host.shareItems(), QVariantList{expected});
    EXPECT_TRUE(host.shareSubject().isEmpty());
}

TEST_F(ScheduleSheetStore, AfterThePickerThePhraseNoLongerMovesTheStart)
{
    ScheduleSheetModel sheet;
    sheet.applyDraft({}, "");
    sheet.setPhrase("Созвон с Олегом завтра в 15");
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 14), QTime(15, 0), moscow));
    EXPECT_FALSE(sheet.pickedDay());

    // A day keeps the time; a time keeps the day.
    sheet.pickDay(QDate(2026, 3, 18));
    EXPECT_TRUE(sheet.pickedDay());
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 18), QTime(15, 0), moscow));
    sheet.pickTime(9, 30);
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 18), QTime(9, 30), moscow));
    EXPECT_EQ(sheet.startDay(), QDate(2026, 3, 18));
    EXPECT_EQ(sheet.startHour(), 9);
    EXPECT_EQ(sheet.startMinute(), 30);
    sheet.stepDay(-1);
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 17), QTime(9, 30), moscow));
    sheet.stepDay(1);

    sheet.setPhrase("Разбор продаж в пятницу в 11");
    EXPECT_EQ(sheet.title(), "Разбор продаж");
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 18), QTime(9, 30), moscow));
    // Times that do not exist change nothing.
    sheet.pickTime(24, 0);
    sheet.pickDay(QDate());
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 18), QTime(9, 30), moscow));
}

TEST_F(ScheduleSheetStore, WithoutParticipantsTheSheetClosesWithoutAnInvitation)
{
    nav.setScheduleDraft({QUuid::createUuid(), {}, ""});
    ScheduleSheetModel sheet;
    sheet.setNav(&nav);
    sheet.setCalendar(calendar.get());
    sheet.setHost(&host);
    sheet.applyDraft({}, "");
    EXPECT_TRUE(sheet.focusPhrase());
    EXPECT_EQ(sheet.title(), "Встреча");
    sheet.schedule();
    EXPECT_FALSE(nav.scheduleDraft().shown());
    clock->advance(5000);
    EXPECT_TRUE(host.shareItems().isEmpty());
    EXPECT_EQ(events->events(sheet.start().addSecs(-60), sheet.start().addDays(1)).size(), 1);
}

} // namespace
