#include "TeamTestSupport.h"

#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "team/DelegationFlow.h"
#include "team/TaskStatus.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const char *const someId = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";

QJsonObject minimal()
{
    return QJsonObject{{"id", someId}, {"title", "Отчёт"}, {"person", "Dazi"}, {"createdAt", 100.5}, {"done", false}};
}

QJsonObject with(QJsonObject o, const char *key, const QJsonValue &v)
{
    if (v.isUndefined())
        o.remove(QLatin1String(key));
    else
        o.insert(QLatin1String(key), v);
    return o;
}

} // namespace

// What one object of the file gives: required keys, optional keys missing or
// null, wrong types, extra keys.
TEST(DelegationTest, ObjectsOfTheFile)
{
    struct Case {
        const char *what;
        QJsonObject object;
        bool decodes;
    };
    const Case cases[] = {
        {"the required keys alone", minimal(), true},
        {"lower-case id", with(minimal(), "id", QString::fromLatin1(someId).toLower()), true},
        {"extra key", with(minimal(), "colour", "red"), true},
        {"null optionals", with(with(with(minimal(), "phone", QJsonValue::Null), "pinned", QJsonValue::Null), "due", QJsonValue::Null), true},
        {"no done", with(minimal(), "done", QJsonValue::Undefined), false},
        {"no createdAt", with(minimal(), "createdAt", QJsonValue::Undefined), false},
        {"no person", with(minimal(), "person", QJsonValue::Undefined), false},
        {"null title", with(minimal(), "title", QJsonValue::Null), false},
        {"done as text", with(minimal(), "done", "false"), false},
        {"id not a UUID", with(minimal(), "id", "abc"), false},
        {"due as text", with(minimal(), "due", "2026-12-18"), false},
        {"pinned as number", with(minimal(), "pinned", 1), false},
        {"planTaskID not a UUID", with(minimal(), "planTaskID", "x"), false},
        {"shareUploaded as text", with(minimal(), "shareUploaded", "yes"), false},
        {"state as number", with(minimal(), "state", 3), false},
        {"createdAt infinite-ish", with(minimal(), "createdAt", 1e300), false},
    };
    for (const Case &c : cases) {
        QString why;
        const auto d = Delegation::fromJson(c.object, &why);
        EXPECT_EQ(d.has_value(), c.decodes) << c.what;
        if (!c.decodes)
            EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    const auto d = Delegation::fromJson(with(minimal(), "phone", QJsonValue::Null));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->phone);
    EXPECT_FALSE(d->pinned);
    EXPECT_FALSE(d->isPinned());
    EXPECT_FALSE(d->state);
    EXPECT_EQ(d->id, QUuid(QString::fromLatin1(someId)));
    EXPECT_EQ(d->createdAt, QDateTime::fromSecsSinceEpoch(978307200, QTimeZone::utc()).addMSecs(100500));
}

// Absent optionals leave no key, dates are seconds since 2001, ids upper case;
// a full record comes back equal.
TEST(DelegationTest, WrittenForm)
{
    Delegation d = test::delegation("Отчёт", "Dazi");
    QJsonObject o = d.toJson();
    EXPECT_EQ(o.keys(), (QStringList{"createdAt", "done", "id", "person", "title"}));
    EXPECT_EQ(o.value("id").toString(), d.id.toString(QUuid::WithoutBraces).toUpper());
    // 2026-12-10 12:00 Moscow = 09:00 UTC.
    EXPECT_DOUBLE_EQ(o.value("createdAt").toDouble(),
                     double(QDateTime(QDate(2026, 12, 10), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch() - 978307200));

    d.phone = "79161234567";
    d.assignee = "acc-1";
    d.due = test::moscow(18);
    d.note = "";
    d.sentAt = test::moscow(11);
    d.done = true;
    d.doneAt = test::moscow(12);
    d.pinned = false;
    d.checkReminderID = "r1";
    d.meetingID = QUuid::createUuid();
    d.planTaskID = QUuid::createUuid();
    d.shareCode = "ABCDEFGHJKLM";
    d.shareURL = "https://dunmar.ru/t/ABCDEFGHJKLM";
    d.shareUploaded = true;
    d.state = "working";
    o = d.toJson();
    EXPECT_EQ(o.size(), 19);
    const auto back = Delegation::fromJson(QJsonDocument::fromJson(QJsonDocument(o).toJson()).object());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

TEST(DelegationTest, ShareText)
{
    ScopedVirtualClock clock;
    clock.clock.setTimeZone(QTimeZone("Europe/Moscow"));
    Delegation d = test::delegation("отчёт по продажам", "Dazi");
    EXPECT_EQ(d.shareText(false), "Dazi, поручение: отчёт по продажам.");

    d.shareURL = "https://dunmar.ru/t/K7M2P9Q4R8ST";
    EXPECT_EQ(d.shareText(false), "Dazi, поручение: отчёт по продажам.\n\nДобавить к себе в задачи: https://dunmar.ru/t/K7M2P9Q4R8ST");

    d.note = "";
    EXPECT_EQ(d.shareText(false), "Dazi, поручение: отчёт по продажам.\n\nДобавить к себе в задачи: https://dunmar.ru/t/K7M2P9Q4R8ST");

    d.note = "цифры за ноябрь";
    d.due = test::moscow(18, 18);
    EXPECT_EQ(d.shareText(false), "Dazi, поручение: отчёт по продажам.\nСрок: пятница, 18 декабря.\nцифры за ноябрь\n\n"
                                  "Добавить к себе в задачи: https://dunmar.ru/t/K7M2P9Q4R8ST");
}

// Overdue: the due day began before today, in the clock's zone.
TEST(DelegationTest, OverdueAtDayEdgesAndZones)
{
    ScopedVirtualClock clock;
    struct Case {
        const char *what;
        const char *zone;
        QDateTime now;
        std::optional<QDateTime> due;
        bool done;
        bool overdue;
    };
    const QDateTime utcLate(QDate(2026, 12, 16), QTime(22, 30), QTimeZone::utc()); // 17th 01:30 in Moscow
    const Case cases[] = {
        {"due yesterday 23:59", "Europe/Moscow", test::moscow(17, 0, 1), test::moscow(16, 23, 59), false, true},
        {"due today 00:00", "Europe/Moscow", test::moscow(17, 23, 59), test::moscow(17, 0, 0), false, false},
        {"due today, late", "Europe/Moscow", test::moscow(17, 9), test::moscow(17, 23, 59), false, false},
        {"due tomorrow", "Europe/Moscow", test::moscow(17, 9), test::moscow(18, 0, 0), false, false},
        {"done, long past", "Europe/Moscow", test::moscow(17, 9), test::moscow(1), true, false},
        {"no due", "Europe/Moscow", test::moscow(17, 9), std::nullopt, false, false},
        {"today in Moscow", "Europe/Moscow", test::moscow(17, 9), utcLate, false, false},
        {"yesterday in London", "Europe/London", QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc()), utcLate, false, true},
    };
    for (const Case &c : cases) {
        clock.clock.setTimeZone(QTimeZone(c.zone));
        clock.clock.setNow(c.now);
        Delegation d = test::delegation("x", "y");
        d.due = c.due;
        d.done = c.done;
        EXPECT_EQ(d.isOverdue(), c.overdue) << c.what;
    }
}

TEST(DelegationTest, StatusesFromRawValues)
{
    EXPECT_FALSE(taskStatusFromRaw("sent"));
    EXPECT_FALSE(taskStatusFromRaw(""));
    EXPECT_FALSE(taskStatusFromRaw("Working"));
    const struct {
        const char *raw;
        bool attention;
    } cases[] = {{"accepted", false}, {"working", false}, {"help", true}, {"postpone", true}, {"done", false}};
    int i = 0;
    for (const auto &c : cases) {
        const auto s = taskStatusFromRaw(c.raw);
        ASSERT_TRUE(s) << c.raw;
        EXPECT_EQ(*s, allTaskStatuses[i++]);
        EXPECT_EQ(taskStatusNeedsAttention(*s), c.attention) << c.raw;
    }
}

TEST(DelegationTest, AssignmentWordForms)
{
    const struct {
        qint64 n;
        const char *word;
    } cases[] = {{1, "поручение"}, {2, "поручения"}, {4, "поручения"}, {5, "поручений"}, {11, "поручений"},
                 {14, "поручений"}, {21, "поручение"}, {22, "поручения"}, {111, "поручений"}, {0, "поручений"}};
    for (const auto &c : cases)
        EXPECT_EQ(DelegationFlow::assignmentWord(c.n, false), QString::fromUtf8(c.word)) << c.n;
    EXPECT_EQ(DelegationFlow::assignmentWord(1, true), "поручение");
    EXPECT_EQ(DelegationFlow::assignmentWord(2, true), "поручений");
    EXPECT_EQ(DelegationFlow::assignmentWord(21, true), "поручений");
}

TEST(DelegationTest, MeetingMessage)
{
    ScopedVirtualClock clock;
    clock.clock.setTimeZone(QTimeZone("Europe/Moscow"));
    Delegation a = test::delegation("Смета", "Dazi"), b = test::delegation("Макет", "Dazi");
    a.due = test::moscow(18);
    a.shareURL = "https://dunmar.app/t/AAAAAAAAAAAA";
    b.shareURL = "https://dunmar.app/t/BBBBBBBBBBBB";
    EXPECT_EQ(DelegationFlow::meetingMessage({a, b}, "Dazi", "Планёрка", false),
              "Dazi, поручения по совещанию «Планёрка»:\n"
              "1. Смета — срок: пятница, 18 декабря\n"
              "   Добавить к себе: https://dunmar.app/t/AAAAAAAAAAAA\n"
              "2. Макет\n"
              "   Добавить к себе: https://dunmar.app/t/BBBBBBBBBBBB");
}
