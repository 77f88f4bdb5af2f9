#include "PeopleTestSupport.h"

#include "CloudTestSupport.h"
#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "people/PersonInvites.h"
#include "platform/JsonCoding.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

class PersonInvitesTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        clock->setNow(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()));
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
    }

    // A second client, as the acquaintance, accepts a code.
    QString acceptAsAcquaintance(const QString &code)
    {
        if (!other) {
            otherSettings = std::make_unique<SettingsSuite>(QStringLiteral("other"), home.path() + QStringLiteral("/other.json"));
            otherSettings->setValue(DunmarCloud::rootUrlKey, backend.url().toString());
            other = std::make_unique<DunmarCloud>(otherSettings.get(), &otherKeys);
            other->setSslConfiguration(backend.clientConfiguration());
        }
        settle(other->chatAccept(code));
        return other->account().value_or(QString());
    }
    QString invite(const Person &p)
    {
        const auto link = settle(requestInvite(cloud.get(), &nav));
        EXPECT_TRUE(link);
        if (!link)
            return {};
        invites.add(link->code, p.id);
        return link->code;
    }

    PersonInvites invites;
    Navigation nav;
    std::unique_ptr<PeopleStore> people;
    MemoryKeychain otherKeys;
    std::unique_ptr<SettingsSuite> otherSettings;
    std::unique_ptr<DunmarCloud> other;
};

TEST_F(PersonInvitesTest, FreshForThirtyDaysInVirtualTime)
{
    const QUuid anna = QUuid::createUuid(), ivan = QUuid::createUuid();
    invites.add("OLD", anna);
    clock->advance(1000);
    invites.add("NEW", anna);
    invites.add("IVAN", ivan);
    EXPECT_EQ(invites.lastSent(anna), clock->now());
    EXPECT_FALSE(invites.lastSent(QUuid::createUuid()));

    // 29 days 23 hours after the first: all listed.
    clock->advance((29 * 86400 + 23 * 3600) * 1000LL - 1000);
    EXPECT_EQ(invites.load().size(), 3);
    // Exactly 30 days after the first: "OLD" is gone, the others stay.
    clock->advance(3600 * 1000LL);
    EXPECT_EQ(invites.load().keys(), QStringList({"IVAN", "NEW"}));
    EXPECT_TRUE(PersonInvites::isFresh({anna, clock->now().addDays(5)})); // a future time is fresh

    invites.forget(anna);
    EXPECT_EQ(invites.load().keys(), QStringList({"IVAN"}));
    // The stored form: upper-case ids, seconds since 2001.
    const QJsonObject stored = QJsonDocument::fromJson(*settings()->dataValue(PersonInvites::key)).object();
    EXPECT_EQ(stored.value("IVAN").toObject().value("person").toString(), json::fromUuid(ivan));
    EXPECT_TRUE(stored.value("IVAN").toObject().value("at").isDouble());
}

TEST_F(PersonInvitesTest, OtherShapesReadAsNoneAndGoodEntriesSurviveBadOnes)
{
    settings()->setValue(PersonInvites::key, QStringLiteral("{}"));
    EXPECT_TRUE(invites.load().isEmpty());
    const QUuid id = QUuid::createUuid();
    const QByteArray mixed = QStringLiteral(R"({"A":{"person":"%1","at":%2},"B":{"person":"x","at":1},"C":5})")
                                 .arg(json::fromUuid(id))
                                 .arg(json::fromDate(clock->now()))
                                 .toUtf8();
    settings()->setValue(PersonInvites::key, mixed);
    EXPECT_EQ(invites.load(), (PersonInvites::Map{{"A", {id, clock->now()}}}));
}

TEST_F(PersonInvitesTest, MessageUsesTheFirstWord)
{
    EXPECT_EQ(PersonInvites::message(QStringLiteral("  Анна Петрова"), "https://x/y"),
              QStringLiteral("Анна, привет! Давай переписываться в Дунмаре — там и звонки, и поручения рядом. Открой ссылку: https://x/y"));
    EXPECT_TRUE(PersonInvites::message(QStringLiteral("Иван"), "u").startsWith(QStringLiteral("Иван, привет!")));
}

TEST_F(PersonInvitesTest, AcceptedInvitationLinksTheDossierOnce)
{
    const Person anna = people->findOrAdd(QStringLiteral("Анна Петрова"));
    const QString code = invite(anna); // registers on the way
    ASSERT_FALSE(code.isEmpty());
    settle(PersonInvites::linkAccepted(settings(), cloud.get(), people.get(), &nav));
    EXPECT_FALSE(people->findByID(anna.id)->account); // not accepted yet
    EXPECT_EQ(invites.load().size(), 1);

    const QString acquaintance = acceptAsAcquaintance(code);
    ASSERT_FALSE(acquaintance.isEmpty());
    settle(PersonInvites::linkAccepted(settings(), cloud.get(), people.get(), &nav));
    EXPECT_EQ(people->findByID(anna.id)->account, acquaintance);
    EXPECT_FALSE(people->findByID(anna.id)->nick);
    EXPECT_TRUE(invites.load().isEmpty());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Анна Петрова теперь в Дунмаре — досье связано"));

    // The back end refuses a second acceptance and the inviter's own.
    const QString second = invite(anna);
    acceptAsAcquaintance(code);
    EXPECT_EQ(backend.acceptedInvites.value(code), acquaintance);
    settle(cloud->chatAccept(second));
    EXPECT_FALSE(backend.acceptedInvites.contains(second));
}

TEST_F(PersonInvitesTest, SpentCodesThatLinkNothing)
{
    const QString me = registered();
    const Person linked = [&] {
        Person p = people->findOrAdd("Связан");
        people->linkAccount(p.id, QStringLiteral("acc-old"));
        return *people->findByID(p.id);
    }();
    const Person free1 = people->findOrAdd("Первый");
    const Person free2 = people->findOrAdd("Второй");
    const Person free3 = people->findOrAdd("Третий");
    const Person holder = [&] {
        Person p = people->findOrAdd("Держатель");
        people->linkAccount(p.id, QStringLiteral("acc-held"));
        return p;
    }();
    const QUuid deleted = QUuid::createUuid();
    struct Case {
        const char *code;
        QUuid person;
        QString acceptedBy;
    };
    const QList<Case> cases = {
        {"LINKED", linked.id, "acc-new"},     // already linked: kept as it was
        {"HELD", free1.id, "acc-held"},       // the account belongs to another dossier
        {"GONE", deleted, "acc-gone"},        // the dossier was deleted
        {"OWN", free2.id, me},                // the user's own account
        {"BAD", free3.id, "acc/../../x"},     // not an account id
    };
    for (const Case &c : cases) {
        backend.acceptedInvites.insert(c.code, c.acceptedBy);
        invites.add(c.code, c.person);
    }
    invites.add("PENDING", free3.id);
    nav.dismissNotice();
    settle(PersonInvites::linkAccepted(settings(), cloud.get(), people.get(), &nav));

    EXPECT_EQ(people->findByID(linked.id)->account, QStringLiteral("acc-old"));
    EXPECT_FALSE(people->findByID(free1.id)->account);
    EXPECT_EQ(people->findByID(holder.id)->account, QStringLiteral("acc-held"));
    EXPECT_FALSE(people->findByID(free2.id)->account);
    EXPECT_FALSE(people->findByID(free3.id)->account);
    EXPECT_FALSE(nav.notice().shown());
    EXPECT_EQ(invites.load().keys(), QStringList({"PENDING"})); // every accepted code is spent
}

TEST_F(PersonInvitesTest, AsksAboutFiftyOfSixtyAndNothingWithoutAnAccount)
{
    const QUuid id = QUuid::createUuid();
    for (int i = 0; i < 60; ++i)
        invites.add(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), id);
    settle(PersonInvites::linkAccepted(settings(), cloud.get(), people.get(), &nav));
    EXPECT_EQ(backend.count(QStringLiteral("chatInviteStatus")), 0); // not registered
    registered();
    settle(PersonInvites::linkAccepted(settings(), cloud.get(), people.get(), &nav));
    ASSERT_EQ(backend.count(QStringLiteral("chatInviteStatus")), 1);
    const QJsonObject body = QJsonDocument::fromJson(backend.last(QStringLiteral("chatInviteStatus"))->body).object();
    const QJsonArray codes = body.value("codes").toArray();
    ASSERT_EQ(codes.size(), 50);
    EXPECT_EQ(codes.first().toString(), QStringLiteral("C00"));
    EXPECT_EQ(codes.last().toString(), QStringLiteral("C49"));
    EXPECT_EQ(invites.load().size(), 60); // none accepted: all still pending
}

TEST_F(PersonInvitesTest, AFailedInviteShowsTheNotice)
{
    backend.failNext(500, 10);
    EXPECT_FALSE(settle(requestInvite(cloud.get(), &nav)));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle"));
    EXPECT_FALSE(nav.notice().text.isEmpty());
}
