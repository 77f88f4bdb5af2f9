#include "PeopleTestSupport.h"

#include "kit/Navigation.h"
#include "people/ContactReminder.h"
#include "people/PeopleStore.h"
#include "people/PersonCardModel.h"
#include "people/PersonInvites.h"
#include "platform/PhoneLinks.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "reminders/RemindersStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// Records the links it is asked to open; names a program for the schemes in
// `handled` and answers `opens`.
class RecordingOpener : public PhoneLinkOpener
{
public:
    QStringList handled{"tel", "sms"};
    bool opens = true;
    QStringList opened;
    void hasHandler(const QString &scheme, std::function<void(bool)> done) override { done(handled.contains(scheme)); }
    void open(const QUrl &url, std::function<void(bool)> done) override
    {
        opened << url.toString(QUrl::FullyEncoded);
        done(opens);
    }
};

// A card over a store with one dossier, the reminders store with access, and
// the virtual clock at Wednesday 10 June 2026, 12:00 UTC.
class PersonCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PhoneLinkOpener::setShared(&opener);
        events::EventStore::resetShared();
        clock->setNow(QDateTime(QDate(2026, 6, 10), QTime(12, 0), QTimeZone::utc()));
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        settings = std::make_unique<SettingsSuite>(QStringLiteral("test"), QDir(home.path()).filePath("settings.json"));
        reminders = std::make_unique<RemindersStore>(events, settings.get());
        reminders->requestAccess();
        ASSERT_TRUE(test::waitFor([&] {
            clock->advance(300);
            return reminders->loaded();
        }));
        store = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
        anna = test::person(QString::fromUtf8("Анна Петрова"));
        anna.company = QString::fromUtf8("Ромашка");
        store->insertFront(anna);
        card = std::make_unique<PersonCardModel>();
        card->setSettings(settings.get());
        card->setNav(&nav);
        card->setReminders(reminders.get());
        card->setStore(store.get());
        card->setPersonId(anna.id.toString());
    }
    void TearDown() override
    {
        events::EventStore::resetShared();
        PhoneLinkOpener::setShared(nullptr);
    }

    Person stored() const { return store->findByID(anna.id).value_or(Person()); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<SettingsSuite> settings;
    std::unique_ptr<RemindersStore> reminders;
    std::unique_ptr<PeopleStore> store;
    Navigation nav;
    Person anna;
    RecordingOpener opener;
    QStringList &opened = opener.opened;
    std::unique_ptr<PersonCardModel> card;
};

} // namespace

TEST_F(PersonCardTest, ShowsTheStoredDossierAndClosesWhenItGoes)
{
    EXPECT_TRUE(card->found());
    EXPECT_EQ(card->name(), QString::fromUtf8("Анна Петрова"));
    EXPECT_EQ(card->subtitle(), QString::fromUtf8("Ромашка"));
    QSignalSpy dismissed(card.get(), &PersonCardModel::dismiss);
    Person renamed = stored();
    renamed.name = "Аня";
    store->update(renamed);
    EXPECT_EQ(card->name(), "Аня");
    EXPECT_EQ(dismissed.count(), 0);
    store->remove(anna.id); // elsewhere, or by sync
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(card->found());

    PersonCardModel unknown;
    QSignalSpy gone(&unknown, &PersonCardModel::dismiss);
    unknown.setStore(store.get());
    unknown.setPersonId(QUuid::createUuid().toString());
    EXPECT_EQ(gone.count(), 1);
}

TEST_F(PersonCardTest, CallDialsAStoredPhoneElseExplainsForFiveSeconds)
{
    QSignalSpy scrolled(card.get(), &PersonCardModel::scrollToLink);
    card->tile("call");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(card->hint().startsWith(QString::fromUtf8("Номера нет, а Анна Петрова")));
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_TRUE(card->pulse());

    clock->advance(600);
    card->tile("message"); // replaces the hint at once; the pulse still ends 0.9 s after the first
    EXPECT_TRUE(card->hint().contains(QString::fromUtf8("найдите по нику")));
    clock->advance(300);
    EXPECT_FALSE(card->pulse());
    clock->advance(4600); // 4.9 s after the second hint
    EXPECT_FALSE(card->hint().isEmpty());
    clock->advance(100);
    EXPECT_TRUE(card->hint().isEmpty());

    Person p = stored();
    p.phone = "79161234567";
    p.account = "acc-anna";
    store->update(p);
    card->tile("call");
    EXPECT_EQ(opened, QStringList({"tel:+79161234567"}));
    EXPECT_TRUE(card->hint().isEmpty());

    // A phone that fails the check (put there by sync) dials nothing and explains.
    p.phone = "12";
    p.account.reset();
    store->update(p);
    card->tile("call");
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(card->hint().isEmpty());
}

// "Позвонить" and "Написать SMS" are offered only while a program takes their
// links; a link that does not open says so.
TEST_F(PersonCardTest, PhoneLinksOnlyWithAProgramForThem)
{
    struct Case {
        const char *name;
        QStringList handled;
        bool phone, linked;
        QStringList tiles;
        bool sms;
    };
    const Case cases[] = {
        {"both programs, a phone", {"tel", "sms"}, true, false, {"call", "message"}, true},
        {"no program for calls", {"sms"}, true, false, {"message"}, true},
        {"no program at all", {}, true, false, {"message"}, false},
        {"no program at all, linked", {}, true, true, {}, false},
        {"calls, linked, a phone", {"tel"}, true, true, {"call"}, false},
        {"calls, no phone, not linked: the tile explains", {"tel"}, false, false, {"call", "message"}, false},
    };
    for (const Case &c : cases) {
        opener.handled = c.handled;
        Person p = stored();
        p.phone = c.phone ? std::optional<QString>("79161234567") : std::nullopt;
        p.account = c.linked ? std::optional<QString>("acc-anna") : std::nullopt;
        store->update(p);
        PersonCardModel fresh;
        fresh.setStore(store.get());
        fresh.setPersonId(anna.id.toString());
        QStringList keys;
        for (const QVariant &t : fresh.tiles())
            keys << t.toMap().value("key").toString();
        EXPECT_EQ(keys, c.tiles) << c.name;
        EXPECT_EQ(fresh.smsButton(), c.sms) << c.name;
    }

    Person p = stored();
    p.phone = "79161234567";
    p.account.reset();
    store->update(p);
    opener.handled = {"tel", "sms"};
    opener.opens = false;
    card->tile("call");
    EXPECT_EQ(opened, QStringList({"tel:+79161234567"}));
    EXPECT_EQ(card->hint(), QString::fromUtf8("Не позвонить — программа для звонков не открылась"));
    card->sendSms();
    EXPECT_EQ(card->hint(), QString::fromUtf8("Не написать — программа для SMS не открылась"));
}

TEST_F(PersonCardTest, SmsGreetsByTheFirstName)
{
    Person p = stored();
    p.phone = "79161234567";
    store->update(p);
    EXPECT_TRUE(card->smsButton());
    card->sendSms();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrl::fromPercentEncoding(opened.first().toUtf8()),
              QString::fromUtf8("sms:+79161234567?body=Анна, добрый день!"));
}

TEST_F(PersonCardTest, EditingSavesEveryChangeAsTyped)
{
    EXPECT_FALSE(card->editing());
    card->toggleEditing();
    EXPECT_TRUE(card->editing());
    card->setField("role", QString::fromUtf8(" Директор "));
    card->setField("name", "");
    card->setField("email", "a@x.ru");
    EXPECT_EQ(stored().role, QString::fromUtf8(" Директор "));
    EXPECT_EQ(stored().name, "");
    EXPECT_EQ(stored().email, "a@x.ru");
    ASSERT_TRUE(store->flush());
    PeopleStore reread(store->path());
    EXPECT_EQ(reread.findByID(anna.id)->role, QString::fromUtf8(" Директор "));
    card->toggleEditing();
    EXPECT_FALSE(card->editing());
}

TEST_F(PersonCardTest, ConflictAnswers)
{
    Person p = stored();
    p.phone = "79160000001";
    p.email = "a@x.ru";
    store->update(p);
    struct Case {
        QString answer;
        std::optional<QString> phone;
        QString email;
        bool attached;
    };
    const QList<Case> cases = {
        {"cancel", "79160000001", "a@x.ru", false},
        {"kept", "79160000001", "a@x.ru", true},
        {"contact", "79160000002", "b@x.ru", true},
    };
    for (const Case &c : cases) {
        store->update(p);
        card->contactPicked("Анна", "79160000002", "b@x.ru");
        ASSERT_TRUE(card->conflictOpen());
        EXPECT_EQ(card->conflictMessage(), QString::fromUtf8("+7 916 000-00-02 · b@x.ru"));
        EXPECT_EQ(stored(), p); // nothing changes before the answer
        card->resolveConflict(c.answer);
        EXPECT_FALSE(card->conflictOpen());
        EXPECT_EQ(stored().phone, c.phone) << c.answer.toStdString();
        EXPECT_EQ(stored().email, c.email) << c.answer.toStdString();
        EXPECT_EQ(stored().contact.has_value(), c.attached) << c.answer.toStdString();
    }
    EXPECT_EQ(card->contactTitle(), QString::fromUtf8("Анна"));
    EXPECT_EQ(card->contactDetails(), QString::fromUtf8("+7 916 000-00-02 · b@x.ru"));
    card->detachContact();
    EXPECT_FALSE(card->hasContact());
    EXPECT_FALSE(stored().phone);
    EXPECT_EQ(stored().email, "");
}

TEST_F(PersonCardTest, FollowUpReminderAtTheRemindHourAndItsEnd)
{
    card->setProperty("remindHour", 9);
    card->chooseFollowUp(7);
    Person p = stored();
    ASSERT_TRUE(p.followUp);
    EXPECT_EQ(*p.followUp, QDateTime(QDate(2026, 6, 17), QTime(0, 0), QTimeZone::utc()));
    ASSERT_TRUE(p.followUpReminderID);
    const auto reminder = events->reminder(*p.followUpReminderID);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->title, QString::fromUtf8("Связаться: Анна Петрова"));
    EXPECT_EQ(reminder->notes.value_or(QString()), QString::fromUtf8("Ромашка"));
    ASSERT_EQ(reminder->alarms.size(), 1u);
    EXPECT_TRUE(nav.notice().text.startsWith(QString::fromUtf8("Напомню связаться ")));
    QStringList labels;
    for (const QVariant &chip : card->followChoices())
        labels << chip.toMap().value("label").toString();
    EXPECT_EQ(labels, QStringList({"Завтра", "Через неделю", "Через месяц"}));
    EXPECT_EQ(card->followEndTitle(), QString::fromUtf8("Убрать"));

    // Choosing again replaces the reminder.
    const QString first = *p.followUpReminderID;
    card->chooseFollowUp(1);
    EXPECT_FALSE(events->reminder(first));
    const QString second = *stored().followUpReminderID;

    QSignalSpy celebrated(card.get(), &PersonCardModel::celebrate);
    card->markContacted(); // not due yet: "Убрать", no celebration
    EXPECT_FALSE(stored().followUp);
    EXPECT_FALSE(stored().followUpReminderID);
    EXPECT_FALSE(events->reminder(second));
    EXPECT_EQ(celebrated.count(), 0);

    card->chooseFollowUp(1);
    clock->advance(12LL * 3600 * 1000 + 1000); // tomorrow has begun
    store->update(stored());                   // the card draws again
    EXPECT_TRUE(card->followUpDue());
    card->markContacted();
    EXPECT_EQ(celebrated.count(), 1);
}

TEST_F(PersonCardTest, NotesAppendTrimmed)
{
    EXPECT_FALSE(card->addNote("  \n"));
    EXPECT_TRUE(card->addNote(QString::fromUtf8("  Любит чай\n")));
    EXPECT_TRUE(card->addNote(QString::fromUtf8("Вторая")));
    const Person p = stored();
    ASSERT_EQ(p.notes.size(), 2);
    EXPECT_EQ(p.notes[0].text, QString::fromUtf8("Любит чай"));
    EXPECT_EQ(p.notes[1].text, QString::fromUtf8("Вторая"));
    EXPECT_EQ(p.notes[1].date, clock->now());
    EXPECT_EQ(card->notes().last().toMap().value("date").toString(), QString::fromUtf8("10 июня 2026"));
}

TEST_F(PersonCardTest, DeletionTakesTheReminderAndOnlyThisPersonsInvitations)
{
    card->chooseFollowUp(1);
    const QString reminder = *stored().followUpReminderID;
    const Person other = test::person("Олег");
    store->insertFront(other);
    PersonInvites invites(settings.get());
    invites.add("CODE1", anna.id);
    invites.add("CODE2", other.id);
    QSignalSpy dismissed(card.get(), &PersonCardModel::dismiss);

    EXPECT_EQ(card->deleteTitle(), QString::fromUtf8("Удалить Анна Петрова?"));
    card->setConfirmDelete(true);
    card->deleteDossier();
    EXPECT_FALSE(card->confirmDelete());
    EXPECT_FALSE(store->findByID(anna.id));
    EXPECT_TRUE(store->findByID(other.id));
    EXPECT_FALSE(events->reminder(reminder));
    EXPECT_EQ(invites.load().keys(), QStringList({"CODE2"}));
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(PersonCardTest, LinkSectionSaysWhetherAnInvitationIsPending)
{
    EXPECT_EQ(card->linkTitle(), QString::fromUtf8("Анна Петрова пока не в Дунмаре"));
    EXPECT_TRUE(card->linkExplanation().startsWith(QString::fromUtf8("Пригласите —")));
    PersonInvites(settings.get()).add("CODE1", anna.id);
    clock->advance(29LL * 86400 * 1000);
    store->update(stored());
    EXPECT_EQ(card->linkExplanation(),
              QString::fromUtf8("Приглашение отправлено 10 июня 2026. Когда откроет ссылку, досье свяжется само."));
    clock->advance(2LL * 86400 * 1000); // 31 days
    store->update(stored());
    EXPECT_TRUE(card->linkExplanation().startsWith(QString::fromUtf8("Пригласите —")));
}

TEST_F(PersonCardTest, WithoutAnIdOfItsOwnTheCardShowsTheOpenPerson)
{
    PersonCardModel opened;
    QSignalSpy dismissed(&opened, &PersonCardModel::dismiss);
    opened.setStore(store.get());
    opened.setNav(&nav);
    EXPECT_FALSE(opened.found());
    EXPECT_EQ(dismissed.count(), 0); // nothing asked for yet
    nav.setOpenPerson(anna.id);
    EXPECT_TRUE(opened.found());
    EXPECT_EQ(opened.shownPersonId(), anna.id.toString(QUuid::WithoutBraces).toUpper());
    nav.setOpenPerson({}); // the cover closes
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(PersonCardTest, NegativeDaysClearTheFollowUpAndItsReminderSilently)
{
    scheduleContactReminder(store.get(), reminders.get(), &nav, anna.id, 30, 12);
    const Person set = stored();
    ASSERT_TRUE(set.followUpReminderID);
    EXPECT_EQ(*set.followUp, QDateTime(QDate(2026, 7, 10), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(events->reminder(*set.followUpReminderID)->alarms.front().absolute, QDateTime(QDate(2026, 7, 10), QTime(12, 0), QTimeZone::utc()));
    nav.dismissNotice();
    scheduleContactReminder(store.get(), reminders.get(), &nav, anna.id, -1, 12);
    EXPECT_FALSE(stored().followUp);
    EXPECT_FALSE(stored().followUpReminderID);
    EXPECT_FALSE(events->reminder(*set.followUpReminderID));
    EXPECT_FALSE(nav.notice().shown());
    // A dossier no longer stored: nothing, no notice.
    scheduleContactReminder(store.get(), reminders.get(), &nav, QUuid::createUuid(), 1, 12);
    EXPECT_FALSE(nav.notice().shown());
}

// With the new-meeting sheet and the assignments tab offered, "Встреча" and
// "Поручить" follow "Позвонить" and "Написать", active whatever the dossier
// holds; neither is offered where its view is not.
TEST_F(PersonCardTest, MeetingAndAssignTilesWhereTheirViewsAreOffered)
{
    const auto keysOf = [](const QVariantList &tiles) {
        QStringList keys;
        for (const QVariant &t : tiles)
            keys << t.toMap().value("key").toString();
        return keys;
    };
    card->setOffered([](const QString &view) { return view == "cover.schedule" || view == "tab.team"; });
    EXPECT_EQ(keysOf(card->tiles()), (QStringList{"call", "message", "meeting", "assign"}));
    for (const QVariant &t : card->tiles()) {
        const QVariantMap tile = t.toMap();
        if (tile.value("key") == "meeting" || tile.value("key") == "assign") {
            EXPECT_TRUE(tile.value("active").toBool()) << tile.value("key").toString().toStdString();
            EXPECT_TRUE(tile.value("hint").toString().isEmpty());
        }
    }
    EXPECT_EQ(card->tiles()[2].toMap().value("title").toString(), QString::fromUtf8("Встреча"));
    EXPECT_EQ(card->tiles()[3].toMap().value("title").toString(), QString::fromUtf8("Поручить"));
    card->setOffered([](const QString &view) { return view == "tab.team"; });
    EXPECT_EQ(keysOf(card->tiles()), (QStringList{"call", "message", "assign"}));
    card->setOffered([](const QString &) { return false; });
    EXPECT_EQ(keysOf(card->tiles()), (QStringList{"call", "message"}));
}

// "Встреча" closes the card at once and asks for the new-meeting sheet with
// exactly the person, no title, half a second later; each press is a new
// request. The request comes also when the card is gone by then.
TEST_F(PersonCardTest, MeetingClosesTheCardThenAsksForTheSheetWithThePerson)
{
    QSignalSpy dismissed(card.get(), &PersonCardModel::dismiss);
    card->tile("meeting");
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(nav.scheduleDraft().shown());
    clock->advance(499);
    EXPECT_FALSE(nav.scheduleDraft().shown());
    clock->advance(1);
    const ScheduleDraft first = nav.scheduleDraft();
    ASSERT_TRUE(first.shown());
    EXPECT_EQ(first.people, QStringList{QString::fromUtf8("Анна Петрова")});
    EXPECT_TRUE(first.title.isEmpty());

    PersonCardModel other;
    other.setNav(&nav);
    other.setStore(store.get());
    other.setPersonId(anna.id.toString());
    other.tile("meeting");
    EXPECT_EQ(nav.scheduleDraft(), first); // not yet
    card.reset(); // the first card is long gone
    clock->advance(500);
    EXPECT_TRUE(nav.scheduleDraft().shown());
    EXPECT_NE(nav.scheduleDraft().id, first.id);
    EXPECT_EQ(nav.scheduleDraft().people, QStringList{QString::fromUtf8("Анна Петрова")});
}

// "Поручить" addresses the assignments tab's composer to the dossier's name,
// shows the main screen on that tab and closes the card.
TEST_F(PersonCardTest, AssignHandsTheNameToTheComposer)
{
    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    nav.setTab(AppTab::Value::Tasks);
    nav.setChatOpen(true);
    QSignalSpy dismissed(card.get(), &PersonCardModel::dismiss);
    card->tile("assign");
    EXPECT_EQ(nav.composeFor(), QString::fromUtf8("Анна Петрова"));
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_EQ(nav.tab(), AppTab::Value::Team);
    EXPECT_FALSE(nav.chatOpen());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(nav.scheduleDraft().shown());
}
