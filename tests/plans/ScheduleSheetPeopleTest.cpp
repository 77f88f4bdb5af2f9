#include "plans/ScheduleSheetModel.h"

#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "plans/PlanHost.h"
#include "platform/Clock.h"
#include "platform/events/EventStore.h"
#include "reminders/CalendarStore.h"
#include "support/TestSupport.h"
#include "team/TeamMembers.h"

#include <QDir>

#include <gtest/gtest.h>

#include <random>

using namespace dunmar;

namespace {

const QTimeZone scheduleZone("Europe/Moscow");

TEST(ScheduleSheetAttendees, ADossierNameMustOpenAWordOfThePhrase)
{
    struct Case {
        QString phrase;
        QString name;
        bool named;
    };
    const Case cases[] = {
        {"Встреча с Иваном завтра", "Иван", true},      // an inflected form keeps the four letters
        {"Созвон про диван", "Иван", false},            // the letters inside a word do not count
        {"Отчёт за январь", "Ян", false},               // a short name is a whole word or nothing
        {"Обед с Ян в пятницу", "Ян", true},
        {"ОБЕД С ЯН", "Ян", true},                      // letter case aside
        {"Разговор с Оленой", "Олёна", true},           // "ё" read as "е"
        {"Позвонить Семёну", "Семен", true},
        {"Позвонить семену", "Семён", true},
        {"Планёрка с Иваном", "Иван Петров", true},     // the name's first word
        {"Лиза придёт", "Ли", false},
        {"Ли придёт", "Ли", true},
        {"Встреча-Олег,завтра", "Олег", true},          // words split at any non-letter
        {"", "Олег", false},
        {"Олег", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScheduleSheetModel::phraseNames(c.phrase, c.name), c.named)
            << c.phrase.toStdString() << " / " << c.name.toStdString();
}

TEST(ScheduleSheetAttendees, TheChosenFirstThenTheDossierInItsOrder)
{
    const QStringList dossier{"Марина", "Иван", "Олег", "Ян"};
    EXPECT_EQ(ScheduleSheetModel::attendeesFor({}, "Встреча с Олегом завтра в 15 про диван", dossier), QStringList{"Олег"});
    EXPECT_EQ(ScheduleSheetModel::attendeesFor({"Борис"}, "С Олегом и Мариной, январь", dossier),
              (QStringList{"Борис", "Марина", "Олег"}));
    // A name already chosen exactly is not added again.
    EXPECT_EQ(ScheduleSheetModel::attendeesFor({"Олег"}, "с Олегом", dossier), QStringList{"Олег"});
}

// Seeded phrases of filler words around a dossier name: its form opening a
// word brings it in, the same letters inside a word do not.
TEST(ScheduleSheetAttendees, SeededPhrases)
{
    std::mt19937 random(5109);
    const QStringList longNames{"Иван", "Олег", "Марина", "Семён", "Алексей"};
    const QStringList shortNames{"Ян", "Ли", "Ой"};
    // None of these opens with a long name's four letters or equals a short name.
    const QStringList filler{"встреча", "завтра", "в", "15", "про", "тарифы", "обсудить", "план", "бюджет", "лиса",
                             "январь", "диван", "на", "неделе", "итоги", "ойкнул"};
    const QStringList endings{"", "у", "ом", "а", "е", "ой"};
    const auto pick = [&](const QStringList &from) { return from[int(random() % from.size())]; };
    const auto mixCase = [&](QString word) {
        for (QChar &c : word)
            if (random() % 3 == 0)
                c = c.toUpper();
        return word;
    };
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        const bool isShort = random() % 3 == 0;
        const QString name = pick(isShort ? shortNames : longNames);
        const bool present = random() % 2 == 0;
        QString word;
        if (isShort)
            word = present ? name : name + pick({"варь", "ка", "ик"});
        else
            word = present ? name + pick(endings) : pick({"д", "о", "за"}) + name.toLower();
        if (!name.isEmpty() && present && random() % 2 == 0)
            word.replace(u'ё', u'е');
        QStringList words;
        const int count = 1 + int(random() % 6);
        for (int i = 0; i < count; ++i)
            words << mixCase(pick(filler));
        words.insert(int(random() % (words.size() + 1)), mixCase(word));
        const QString phrase = words.join(random() % 4 == 0 ? QStringLiteral(", ") : QStringLiteral(" "));
        const QStringList expected = present ? QStringList{name} : QStringList{};
        EXPECT_EQ(ScheduleSheetModel::attendeesFor({}, phrase, {name}), expected) << phrase.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 400);
}

TEST(ScheduleSheetSuggestions, EachNameOnceAtMostTwelveThenTheChosen)
{
    EXPECT_EQ(ScheduleSheetModel::suggestedFor({"Анна", "Борис"}, {"анна", "Вера", "Глеб"}, {"Борис", "Дина"},
                                               {"ГЛЕБ", "Жанна", "Жанна"}),
              (QStringList{"Анна", "Борис", "Вера", "Глеб", "Дина", "Жанна"}));
    QStringList team;
    for (int i = 1; i <= 14; ++i)
        team << QString("Коллега %1").arg(i);
    const QStringList shown = ScheduleSheetModel::suggestedFor(team, {"Вера"}, {}, {"Коллега 13", "коллега 2"});
    ASSERT_EQ(shown.size(), 13);
    EXPECT_EQ(shown.mid(0, 12), team.mid(0, 12));
    EXPECT_EQ(shown.last(), "Коллега 13") << "past the twelve, a chosen name gets its own chip";
}

class ScheduleSheetPeople : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<CalendarStore> calendar;
    std::unique_ptr<PeopleStore> people;
    TeamMembers members{nullptr};
    Navigation nav;
    PlanHost host;
    int celebrated = 0;

    void SetUp() override
    {
        clock->setTimeZone(scheduleZone);
        clock->setNow(QDateTime(QDate(2026, 3, 13), QTime(14, 20), scheduleZone));
        events::EventStore::resetShared();
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        calendar = std::make_unique<CalendarStore>(events);
        calendar->requestAccess();
        ASSERT_TRUE(test::waitFor([&] { return calendar->access(); }));
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
        people->findOrAdd("Олег");
        people->findOrAdd("Иван");
        host.hooks.celebrateDone = [this] { ++celebrated; };
    }
    void TearDown() override
    {
        people->flush();
        events::EventStore::resetShared();
    }
};

TEST_F(ScheduleSheetPeople, ThePhraseBringsTheDossierPersonAndTheContactJoins)
{
    cloud::Member me;
    me.name = "Я Сам";
    me.me = true;
    cloud::Member colleague;
    colleague.name = "Пётр";
    members.set({me, colleague});
    nav.setScheduleDraft({QUuid::createUuid(), {}, ""});
    ScheduleSheetModel sheet;
    sheet.setNav(&nav);
    sheet.setCalendar(calendar.get());
    sheet.setPeopleStore(people.get());
    sheet.setMembers(&members);
    sheet.setHost(&host);
    sheet.applyDraft({}, "");
    EXPECT_EQ(sheet.mood(), "idle");
    // The team without the user, then the dossier, newest first.
    EXPECT_EQ(sheet.suggestedPeople(), (QStringList{"Пётр", "Иван", "Олег"}));

    sheet.setPhrase("Встреча с Олегом завтра в 15 про диван");
    EXPECT_EQ(sheet.mood(), "listening");
    EXPECT_EQ(sheet.title(), "Встреча с Олегом про диван");
    EXPECT_EQ(sheet.start(), QDateTime(QDate(2026, 3, 14), QTime(15, 0), scheduleZone));

    // A contact from the book: into the dossier with its phone, and chosen once.
    sheet.addPicked("Мария Соколова", "+79161234567");
    sheet.addPicked("Мария Соколова", "+79161234567");
    EXPECT_EQ(sheet.people(), QStringList{"Мария Соколова"});
    const auto maria = people->findByName("Мария Соколова");
    ASSERT_TRUE(maria);
    EXPECT_EQ(maria->phone, QString("+79161234567"));
    EXPECT_TRUE(sheet.suggestedPeople().contains("Мария Соколова"));
    // A team member chosen by the chip whom the dossier does not know.
    sheet.togglePerson("Пётр");

    sheet.schedule();
    const auto made = events->events(sheet.start().addSecs(-60), sheet.start().addDays(1));
    ASSERT_EQ(made.size(), 1);
    const events::Event &e = made.first();
    EXPECT_EQ(e.start, QDateTime(QDate(2026, 3, 14), QTime(15, 0), scheduleZone));
    ASSERT_TRUE(e.notes);
    EXPECT_TRUE(e.notes->startsWith("Участники: Мария Соколова, Пётр, Олег\n")) << e.notes->toStdString();
    EXPECT_EQ(e.alarms, QList<events::Alarm>{events::Alarm::before(900)});
    EXPECT_TRUE(people->findByName("Пётр")) << "a chosen name the dossier lacked joins it";
    EXPECT_EQ(people->people().first().name, "Пётр");
    EXPECT_EQ(people->count(), 4);
    EXPECT_EQ(celebrated, 1);
    EXPECT_EQ(sheet.mood(), "happy");
    clock->advance(600);
    ASSERT_EQ(host.shareItems().size(), 1);
    EXPECT_TRUE(host.shareItems().first().toString().startsWith("Приглашаю на встречу: Встреча с Олегом про диван\n"));
}

TEST_F(ScheduleSheetPeople, ADossierPersonAloneStillGetsTheInvitation)
{
    ScheduleSheetModel sheet;
    sheet.setNav(&nav);
    sheet.setCalendar(calendar.get());
    sheet.setPeopleStore(people.get());
    sheet.setHost(&host);
    nav.setScheduleDraft({QUuid::createUuid(), {}, ""});
    sheet.applyDraft({}, "Обед с Иваном в пятницу");
    sheet.schedule();
    EXPECT_FALSE(nav.scheduleDraft().shown());
    clock->advance(600);
    EXPECT_EQ(host.shareItems().size(), 1) << "the phrase named a participant";
    EXPECT_EQ(people->count(), 2) << "nobody new";
}

} // namespace
