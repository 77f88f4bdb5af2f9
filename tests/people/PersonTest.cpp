#include "PeopleTestSupport.h"

#include "platform/Clock.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

Person full()
{
    Person p = test::person(QStringLiteral("Анна Петрова"));
    p.company = QStringLiteral("Ромашка");
    p.role = QStringLiteral("Директор");
    p.phone = QStringLiteral("79161234567");
    p.email = QStringLiteral("anna@example.org");
    p.metWhere = QStringLiteral("Выставка");
    p.metAt = QDateTime(QDate(2026, 2, 1), QTime(10, 30, 15, 250), QTimeZone::utc());
    p.notes = {{QUuid::createUuid(), QDateTime(QDate(2026, 2, 2), QTime(9, 0), QTimeZone::utc()), QStringLiteral("<b>не разметка</b>")}};
    p.followUp = QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());
    p.followUpReminderID = QStringLiteral("R-1");
    p.pinned = true;
    p.account = QStringLiteral("acc1");
    p.nick = QStringLiteral("anna");
    p.contact = Person::AttachedContact{QStringLiteral("Анна"), QStringLiteral("79161234567"), QStringLiteral("a@b.c")};
    return p;
}

std::optional<Person> roundTrip(const Person &p)
{
    const QByteArray bytes = QJsonDocument(p.toJson()).toJson(QJsonDocument::Compact);
    return Person::fromJson(QJsonDocument::fromJson(bytes).object());
}

} // namespace

TEST(PersonTest, RoundTripsFullAndBareRecords)
{
    const Person f = full();
    EXPECT_EQ(roundTrip(f), f);

    const Person bare = test::person(QStringLiteral("Иван"));
    const QJsonObject o = bare.toJson();
    for (const char *key : {"phone", "metAt", "followUp", "followUpReminderID", "pinned", "account", "nick", "contact"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    EXPECT_EQ(o.value("notes").toArray().size(), 0);
    EXPECT_EQ(o.value("id").toString(), bare.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(roundTrip(bare), bare);

    Person unpinned = bare;
    unpinned.pinned = false;
    const auto back = roundTrip(unpinned);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->pinned.has_value());
    EXPECT_FALSE(*back->pinned);
}

TEST(PersonTest, ReadingRules)
{
    const QJsonObject valid = full().toJson();
    struct Case {
        const char *what;
        std::function<void(QJsonObject &)> change;
        bool reads;
    };
    const QList<Case> cases = {
        {"lower-case id", [](QJsonObject &o) { o["id"] = o["id"].toString().toLower(); }, true},
        {"unknown key", [](QJsonObject &o) { o["extra"] = 1; }, true},
        {"null phone", [](QJsonObject &o) { o["phone"] = QJsonValue::Null; }, true},
        {"no createdAt", [](QJsonObject &o) { o.remove("createdAt"); }, false},
        {"null name", [](QJsonObject &o) { o["name"] = QJsonValue::Null; }, false},
        {"numeric company", [](QJsonObject &o) { o["company"] = 3; }, false},
        {"bad id", [](QJsonObject &o) { o["id"] = "not-a-uuid"; }, false},
        {"date as text", [](QJsonObject &o) { o["createdAt"] = "2026-01-01"; }, false},
        {"pinned as text", [](QJsonObject &o) { o["pinned"] = "true"; }, false},
        {"note without date",
         [](QJsonObject &o) {
             QJsonArray ns = o["notes"].toArray();
             QJsonObject n = ns[0].toObject();
             n.remove("date");
             ns[0] = n;
             o["notes"] = ns;
         },
         false},
        {"contact without name",
         [](QJsonObject &o) {
             QJsonObject c = o["contact"].toObject();
             c.remove("name");
             o["contact"] = c;
         },
         false},
        {"no notes", [](QJsonObject &o) { o.remove("notes"); }, false},
    };
    for (const Case &c : cases) {
        QJsonObject o = valid;
        c.change(o);
        EXPECT_EQ(Person::fromJson(o).has_value(), c.reads) << c.what;
    }
}

TEST(PersonTest, KeepsDatesToTheMillisecond)
{
    // 2001-01-01 plus 1.5 s.
    const QJsonObject o = [] {
        QJsonObject x = test::person("A").toJson();
        x["createdAt"] = 1.5;
        return x;
    }();
    const auto p = Person::fromJson(o);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->createdAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), QTimeZone::utc()));
    EXPECT_DOUBLE_EQ(p->toJson().value("createdAt").toDouble(), 1.5);
}

TEST(PersonTest, SubtitleAndInitials)
{
    Person p = test::person(QStringLiteral("  анна   мария  петрова"));
    EXPECT_EQ(p.initials(), QStringLiteral("АМ"));
    EXPECT_EQ(p.subtitle(), QString());
    p.company = QStringLiteral("Ромашка");
    EXPECT_EQ(p.subtitle(), QStringLiteral("Ромашка"));
    p.role = QStringLiteral("Директор");
    EXPECT_EQ(p.subtitle(), QStringLiteral("Директор · Ромашка"));

    const QList<std::pair<QString, QString>> initials = {
        {QString(), QStringLiteral("?")},
        {QStringLiteral("   "), QStringLiteral("?")},
        {QStringLiteral("Жан-Поль"), QStringLiteral("Ж")},
        {QStringLiteral("ivan petrov sidorov"), QStringLiteral("IP")},
    };
    for (const auto &[name, expected] : initials) {
        p.name = name;
        EXPECT_EQ(p.initials(), expected) << name.toStdString();
    }
}

TEST(PersonTest, FollowUpIsDueFromTheStartOfItsDay)
{
    ScopedVirtualClock clock;
    clock->setNow(test::at(2026, 5, 10, 12));
    Person p = test::person("A");
    EXPECT_FALSE(p.isFollowUpDue());
    p.followUp = test::at(2026, 5, 10, 23, 59);
    EXPECT_TRUE(p.isFollowUpDue());
    p.followUp = test::at(2026, 5, 11, 0, 1);
    EXPECT_FALSE(p.isFollowUpDue());
    p.followUp = test::at(2026, 4, 1, 8);
    EXPECT_TRUE(p.isFollowUpDue());
}
