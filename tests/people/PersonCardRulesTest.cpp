#include "PeopleTestSupport.h"

#include "meetings/Meeting.h"
#include "people/PersonCardRules.h"
#include "reminders/CalendarStore.h"

#include <gtest/gtest.h>

using namespace dunmar;
using Contact = Person::AttachedContact;

TEST(PersonCardRules, PhoneLinksOnlyForDialableNumbers)
{
    struct Case {
        QString phone;
        QString tel; // empty: no link
    };
    const QList<Case> cases = {
        {"79161234567", "tel:+79161234567"},
        {"1234567", "tel:+1234567"},              // 7 digits
        {"123456789012345", "tel:+123456789012345"}, // 15
        {"123456", ""},                           // too short
        {"1234567890123456", ""},                 // too long
        {"7916123456a", ""},
        {"+79161234567", ""},
        {QString::fromUtf8("٧٩١٦١٢٣٤٥٦٧"), ""},    // stored phones are ASCII digits
        {"", ""},
    };
    for (const Case &c : cases) {
        const auto tel = PersonCard::telLink(c.phone);
        EXPECT_EQ(tel ? tel->toString(QUrl::FullyEncoded) : QString(), c.tel) << c.phone.toStdString();
        EXPECT_EQ(PersonCard::smsLink(c.phone, "x").has_value(), !c.tel.isEmpty()) << c.phone.toStdString();
    }
}

TEST(PersonCardRules, SmsBodyKeepsEveryCharacterOfTheName)
{
    Person p = test::person(QString::fromUtf8("Jo&n=+#?  Smith"));
    const QString greeting = PersonCard::smsGreeting(p);
    EXPECT_EQ(greeting, QString::fromUtf8("Jo&n=+#?, добрый день!"));
    const auto url = PersonCard::smsLink("79161234567", greeting);
    ASSERT_TRUE(url);
    const QString text = url->toString(QUrl::FullyEncoded);
    EXPECT_TRUE(text.startsWith("sms:+79161234567?body=Jo%26n%3D%2B%23%3F%2C%20%D0%B4")) << text.toStdString();
    EXPECT_EQ(QUrl::fromPercentEncoding(text.mid(text.indexOf("body=") + 5).toLatin1()), greeting);
    // A dossier no longer stored greets without a name; a name of spaces only is used whole.
    EXPECT_EQ(PersonCard::smsGreeting(std::nullopt), QString::fromUtf8(", добрый день!"));
    EXPECT_EQ(PersonCard::smsGreeting(test::person("   ")), QString::fromUtf8("   , добрый день!"));
}

TEST(PersonCardRules, TilesAndHints)
{
    struct Case {
        std::optional<QString> phone, account;
        bool callTile, messageTile, reachable;
    };
    const QList<Case> cases = {
        {std::nullopt, std::nullopt, true, true, false},
        {"79161234567", std::nullopt, true, true, true},
        {std::nullopt, "acc", false, false, true},  // in-app call and chat are not here
        {"79161234567", "acc", true, false, true},
        {std::nullopt, "", true, true, false},      // an empty account is not linked
    };
    for (const Case &c : cases) {
        Person p = test::person("Анна");
        p.phone = c.phone;
        p.account = c.account;
        EXPECT_EQ(PersonCard::showsCallTile(p), c.callTile);
        EXPECT_EQ(PersonCard::showsMessageTile(p), c.messageTile);
        EXPECT_EQ(PersonCard::isReachable(p), c.reachable);
    }
    Person p = test::person("Анна");
    EXPECT_EQ(PersonCard::callHint(p).text,
              QString::fromUtf8("Номера нет, а Анна пока не в Дунмаре. Прикрепите контакт или пригласите — тогда позвоните."));
    EXPECT_EQ(PersonCard::messageHint(p).text,
              QString::fromUtf8("Анна пока не в Дунмаре — пригласите ссылкой или найдите по нику. Тогда переписка будет здесь."));
    p.phone = "79161234567";
    EXPECT_EQ(PersonCard::messageHint(p).text,
              QString::fromUtf8("Анна пока не в Дунмаре. Напишите SMS или пригласите — тогда переписка будет здесь."));
    EXPECT_TRUE(PersonCard::messageHint(p).scrollToLink);
}

TEST(PersonCardRules, MetText)
{
    Person p = test::person("Анна");
    EXPECT_EQ(PersonCard::metText(p), QString());
    p.metAt = test::at(2026, 3, 5, 12);
    EXPECT_EQ(PersonCard::metText(p), QString::fromUtf8("5 марта 2026"));
    p.metWhere = "Конференция";
    EXPECT_EQ(PersonCard::metText(p), QString::fromUtf8("Конференция · 5 марта 2026"));
    p.metAt.reset();
    EXPECT_EQ(PersonCard::metText(p), QString::fromUtf8("Конференция"));
}

TEST(PersonCardRules, ContactConflictMergeAndDetach)
{
    struct Case {
        const char *what;
        std::optional<QString> phone;
        QString email;
        Contact pick;
        bool conflict;
        std::optional<QString> phoneKept, phoneTaken; // after "Оставить записанные", after "Взять из контакта"
        QString emailKept, emailTaken;
    };
    const QList<Case> cases = {
        {"same phone, e-mail in other case", "79160000001", "a@x.ru", {"A", "79160000001", "A@X.RU"}, false,
         "79160000001", "79160000001", "a@x.ru", "A@X.RU"},
        {"other phone", "79160000001", "", {"A", "79160000002", std::nullopt}, true,
         "79160000001", "79160000002", "", ""},
        {"dossier without phone", std::nullopt, "a@x.ru", {"A", "79160000002", "b@x.ru"}, true,
         "79160000002", "79160000002", "a@x.ru", "b@x.ru"},
        {"empty contact e-mail never overwrites", "79160000001", "a@x.ru", {"A", "79160000003", ""}, true,
         "79160000001", "79160000003", "a@x.ru", "a@x.ru"},
        {"neither phone nor e-mail", "79160000001", "a@x.ru", {"A", std::nullopt, std::nullopt}, false,
         "79160000001", "79160000001", "a@x.ru", "a@x.ru"},
    };
    for (const Case &c : cases) {
        Person p = test::person("Анна");
        p.phone = c.phone;
        p.email = c.email;
        EXPECT_EQ(PersonCard::contactConflicts(p, c.pick), c.conflict) << c.what;
        const Person kept = PersonCard::applyContact(p, c.pick, false);
        const Person taken = PersonCard::applyContact(p, c.pick, true);
        EXPECT_EQ(kept.phone, c.phoneKept) << c.what;
        EXPECT_EQ(taken.phone, c.phoneTaken) << c.what;
        EXPECT_EQ(kept.email, c.emailKept) << c.what;
        EXPECT_EQ(taken.email, c.emailTaken) << c.what;
        EXPECT_EQ(kept.contact, c.pick) << c.what;
        EXPECT_EQ(taken.contact, c.pick) << c.what;
    }

    // Detaching takes away only what still equals the contact.
    Person p = test::person("Анна");
    p.contact = Contact{"Анна", "79160000001", "a@x.ru"};
    p.phone = "79160000001";
    p.email = "A@x.ru"; // retyped in other case: stays
    Person d = PersonCard::detachContact(p);
    EXPECT_FALSE(d.contact);
    EXPECT_FALSE(d.phone);
    EXPECT_EQ(d.email, "A@x.ru");
    p.phone = "79160000009";
    p.email = "a@x.ru";
    d = PersonCard::detachContact(p);
    EXPECT_EQ(d.phone, "79160000009");
    EXPECT_EQ(d.email, "");

    EXPECT_EQ(PersonCard::conflictMessage(Contact{"A", "79161234567", "a@x.ru"}), QString::fromUtf8("+7 916 123-45-67 · a@x.ru"));
    EXPECT_EQ(PersonCard::conflictMessage(Contact{"A", std::nullopt, std::nullopt}), QString());
}

TEST(PersonCardRules, NotesToAdd)
{
    struct Case {
        QString typed;
        bool enabled;
        std::optional<QString> note;
    };
    const QList<Case> cases = {
        {"", false, std::nullopt},
        {"  \t ", false, std::nullopt},
        {"\n\n", true, std::nullopt},       // enabled, adds nothing
        {"  Любит чай\n", true, "Любит чай"},
        {"Две\nстроки", true, "Две\nстроки"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PersonCard::canAddNote(c.typed), c.enabled) << c.typed.toStdString();
        EXPECT_EQ(PersonCard::noteToAdd(c.typed), c.note) << c.typed.toStdString();
    }
}

TEST(PersonCardRules, FollowUpDaysHoursAndNotes)
{
    ScopedVirtualClock clock;
    const QTimeZone zone("Europe/Moscow");
    clock->setTimeZone(zone);
    EXPECT_EQ(PersonCard::followUpDay(QDate(2026, 1, 31), 30), QDateTime(QDate(2026, 3, 2), QTime(0, 0), zone));
    EXPECT_EQ(PersonCard::followUpDay(QDate(2026, 1, 31), 1), QDateTime(QDate(2026, 2, 1), QTime(0, 0), zone));
    for (const auto &[setting, hour] : QList<std::pair<int, int>>{{0, 10}, {9, 9}, {10, 10}, {12, 12}, {7, 10}})
        EXPECT_EQ(PersonCard::reminderHour(setting), hour) << setting;

    Person p = test::person("Анна");
    p.company = "Ромашка";
    p.role = "Директор";
    p.notes = {{QUuid::createUuid(), test::at(2026, 1, 1), "первая"}, {QUuid::createUuid(), test::at(2026, 1, 2), "вторая"}};
    EXPECT_EQ(PersonCard::reminderNotes(p), QString::fromUtf8("Директор · Ромашка\nвторая"));
    p.metWhere = "Форум";
    EXPECT_EQ(PersonCard::reminderNotes(p), QString::fromUtf8("Директор · Ромашка\nЗнакомство: Форум\nвторая"));

    clock->setNow(QDateTime(QDate(2026, 6, 10), QTime(12, 0), zone));
    Person f = test::person("Анна");
    EXPECT_EQ(PersonCard::followUpEndTitle(f), QString());
    f.followUp = QDateTime(QDate(2026, 6, 11), QTime(0, 0), zone);
    EXPECT_EQ(PersonCard::followUpEndTitle(f), QString::fromUtf8("Убрать"));
    f.followUp = QDateTime(QDate(2026, 6, 10), QTime(0, 0), zone);
    EXPECT_EQ(PersonCard::followUpEndTitle(f), QString::fromUtf8("Связался ✓"));
}

TEST(PersonCardRules, SharedEventsAndMeetings)
{
    auto event = [](const QString &title, const QStringList &people) {
        CalendarEvent e;
        e.id = title;
        e.title = title;
        e.people = people;
        return e;
    };
    const QList<CalendarEvent> events = {
        event("Созвон с Иваном", {}),
        event("Обед", {"Иван Петров"}),
        event("Ив и Ян", {}),   // words under three letters never match
        event("Планёрка", {"Мария"}),
    };
    QStringList shown;
    for (const auto &e : PersonCard::sharedEvents(events, QString::fromUtf8("Иван Сидоров")))
        shown << e.id;
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("Созвон с Иваном"), QString::fromUtf8("Обед")}));

    QList<Meeting> meetings;
    for (int i = 0; i < 9; ++i) {
        Meeting m;
        m.title = QString::number(i);
        if (i == 0)
            m.speakers = {};                        // no speakers: never shown
        else if (i == 1)
            m.speakers = {{1, "Мария", 0}};
        else
            m.speakers = {{1, "Мария", 0}, {2, QString::fromUtf8("Ивану"), 0}};
        meetings << m;
    }
    QStringList titles;
    for (const auto &m : PersonCard::sharedMeetings(meetings, QString::fromUtf8("Иван Сидоров")))
        titles << m.title;
    EXPECT_EQ(titles, QStringList({"2", "3", "4", "5", "6", "7"}));
    EXPECT_TRUE(PersonCard::sharedMeetings(meetings, QString()).isEmpty());
}

// An assignment is the person's when the names are equal after lower-casing
// alone.
TEST(PersonCardRules, AssigneeMatchesExactlyAfterLowerCasing)
{
    struct Case {
        const char *assignee, *name;
        bool matches;
    } const cases[] = {
        {"иван петров", "Иван Петров", true},
        {"ИВАН ПЕТРОВ", "иван петров", true},
        {"иван петров", "Иван Петров ", false},
        {"иван петров", "Иван", false},
        {"Ивану Петрову", "Иван Петров", false},
        {"Алёна", "Алена", false},
        {"", "", true},
        {"", "Иван", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PersonCard::isAssignee(QString::fromUtf8(c.assignee), QString::fromUtf8(c.name)), c.matches)
            << c.assignee << " / " << c.name;
}
