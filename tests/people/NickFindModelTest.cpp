#include "people/NickFindModel.h"

#include "PeopleTestSupport.h"

#include "CloudTestSupport.h"
#include "SecondClient.h"
#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "people/PersonInvites.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <algorithm>

namespace dunmar {
namespace {

// The search against the test back end: the other account is a second client.
class NickFindModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        me = registered();
        other = std::make_unique<test::SecondClient>(backend, home.path());
        settle(other->cloud->registerDevice());
        annaAccount = other->cloud->accountText();
        settle(other->cloud->setProfileName(QStringLiteral("Анна Петрова")));
        settle(other->cloud->setNick(QStringLiteral("anna.p")));
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
        find.setCloud(cloud.get());
        find.setStore(people.get());
        find.setNav(&nav);
    }
    bool searched()
    {
        return test::waitFor([&] { return !find.searching(); });
    }
    void found(const QString &nick)
    {
        find.setText(nick);
        find.search();
        ASSERT_TRUE(searched());
        ASSERT_TRUE(find.hasFound());
    }
    int named(const QString &name) const
    {
        return int(std::count_if(people->people().begin(), people->people().end(),
                                 [&](const Person &p) { return p.name == name; }));
    }

    QString me, annaAccount;
    std::unique_ptr<test::SecondClient> other;
    std::unique_ptr<PeopleStore> people;
    Navigation nav;
    NickFindModel find;
};

// The found person's name comes from them: cleaned of direction controls,
// isolated where it reads right to left.
TEST_F(NickFindModelTest, TheFoundNameCannotReorderTheCard)
{
    settle(other->cloud->setProfileName(QString::fromUtf16(u"\u202Eדנה\u202C")));
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.foundName(), QChar(0x2068) + QString::fromUtf16(u"דנה") + QChar(0x2069));
    settle(other->cloud->setProfileName(QString::fromUtf16(u"Анна\u202Eанна")));
    find.setText(QStringLiteral("anna.pp"));
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.foundName(), QString::fromUtf16(u"Аннаанна"));
}

TEST_F(NickFindModelTest, TheCardFollowsTheSearchAndTheText)
{
    EXPECT_TRUE(find.appear(QString())); // the field takes the focus
    EXPECT_FALSE(find.canSearch());
    EXPECT_EQ(find.message(), QString());
    find.setText(QStringLiteral("a"));
    EXPECT_EQ(find.message(), QStringLiteral("Ник — от 3 до 24 знаков"));
    EXPECT_EQ(backend.count(QStringLiteral("nickFind")), 0);

    find.setText(QStringLiteral(" @Anna.P"));
    EXPECT_TRUE(find.canSearch());
    find.search();
    EXPECT_TRUE(find.searching());
    EXPECT_EQ(find.mood(), QStringLiteral("thinking"));
    EXPECT_FALSE(find.canSearch());
    ASSERT_TRUE(searched());
    EXPECT_EQ(find.foundName(), QStringLiteral("Анна Петрова"));
    EXPECT_EQ(find.foundNick(), QStringLiteral("anna.p"));
    EXPECT_EQ(find.foundLetter(), QStringLiteral("А"));
    EXPECT_EQ(find.mood(), QStringLiteral("happy"));
    EXPECT_EQ(find.linkTitle(), QStringLiteral("В знакомства"));

    find.setText(QStringLiteral("ANNA.P  ")); // the same nickname: the card stays
    EXPECT_TRUE(find.hasFound());
    find.setText(QStringLiteral("anna.pe"));
    EXPECT_FALSE(find.hasFound());

    find.setText(QStringLiteral("nobody"));
    find.search();
    ASSERT_TRUE(searched());
    EXPECT_FALSE(find.hasFound());
    EXPECT_TRUE(find.messageIsError());
    EXPECT_EQ(find.message(), QStringLiteral("Никого с таким ником"));
    find.setText(QStringLiteral("nobody2"));
    EXPECT_FALSE(find.messageIsError());

    // A link's nickname is searched at once.
    EXPECT_FALSE(find.appear(QStringLiteral("anna.p")));
    ASSERT_TRUE(searched());
    EXPECT_TRUE(find.hasFound());
}

TEST_F(NickFindModelTest, AStrangerBecomesANewDossierAtTheHead)
{
    people->insertFront(test::person(QStringLiteral("Борис")));
    QSignalSpy dismissed(&find, &NickFindModel::dismiss);
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.sameNameQuestion(), QString());
    find.link();
    ASSERT_EQ(people->count(), 2);
    const Person &head = people->people().first();
    EXPECT_EQ(head.name, QStringLiteral("Анна Петрова"));
    EXPECT_EQ(head.account, annaAccount);
    EXPECT_EQ(head.nick, QStringLiteral("anna.p"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Анна Петрова — в Дунмаре, досье связано"));
    EXPECT_EQ(dismissed.count(), 1);

    // Found again: the dossier holding the account takes it, nobody new.
    found(QStringLiteral("anna.p"));
    find.link();
    EXPECT_EQ(people->count(), 2);
}

TEST_F(NickFindModelTest, ASameNameDossierIsTakenOnlyWhenTheUserSaysSo)
{
    // The mended rule: an acquaintance of the same name is asked about, never taken by itself.
    Person acquaintance = test::person(QStringLiteral("Анна Петрова"));
    people->insertFront(acquaintance);
    PersonInvites invites(settings());
    invites.add(QStringLiteral("code1"), acquaintance.id);

    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.sameNameQuestion(), QStringLiteral("Это «Анна Петрова» из досье?"));
    EXPECT_FALSE(find.useSameName());
    find.link();
    EXPECT_EQ(named(QStringLiteral("Анна Петрова")), 2);
    EXPECT_FALSE(people->findByID(acquaintance.id)->account);
    EXPECT_EQ(invites.load().size(), 1); // the acquaintance's invitation still waits

    // Told it is the same person: the account moves to the acquaintance.
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.sameNameQuestion(), QString()); // a dossier holds the account now
    people->remove(people->people().first().id);
    found(QStringLiteral("anna.p"));
    ASSERT_EQ(find.sameNameQuestion(), QStringLiteral("Это «Анна Петрова» из досье?"));
    find.setUseSameName(true);
    find.link();
    EXPECT_EQ(people->findByID(acquaintance.id)->account, annaAccount);
    EXPECT_TRUE(invites.load().isEmpty());

    // A namesake who holds another account is never asked about nor taken.
    Person namesake = test::person(QStringLiteral("Анна Петрова"));
    namesake.account = QStringLiteral("someone-else");
    people->replaceAll({namesake});
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.sameNameQuestion(), QString());
    find.setUseSameName(true);
    find.link();
    EXPECT_EQ(people->findByID(namesake.id)->account, QStringLiteral("someone-else"));
    EXPECT_EQ(people->findByAccount(annaAccount)->id, people->people().first().id);
    EXPECT_NE(people->people().first().id, namesake.id);
}

TEST_F(NickFindModelTest, TheRequestedDossierTakesTheAccountFromWhoeverHadIt)
{
    Person anya = test::person(QStringLiteral("Аня"));
    anya.account = QStringLiteral("old-account");
    Person holder = test::person(QStringLiteral("А. П."));
    holder.account = annaAccount;
    people->replaceAll({anya, holder});
    find.setPersonIdText(anya.id.toString());
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.linkTitle(), QStringLiteral("Привязать к досье"));
    EXPECT_EQ(find.conflictNote(), QStringLiteral("Досье «Аня» уже связано с другим человеком — привязка заменит его."));
    find.link();
    EXPECT_EQ(people->findByID(anya.id)->account, annaAccount);
    EXPECT_FALSE(people->findByID(holder.id)->account);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Аня — в Дунмаре, досье связано"));

    // A requested dossier that is gone: the holder, else a new person.
    find.setPersonIdText(QUuid::createUuid().toString());
    EXPECT_EQ(find.linkTitle(), QStringLiteral("В знакомства"));
    found(QStringLiteral("anna.p"));
    EXPECT_EQ(find.conflictNote(), QString());
    find.link();
    EXPECT_EQ(people->count(), 2);
    EXPECT_EQ(people->findByID(anya.id)->account, annaAccount);
}

TEST_F(NickFindModelTest, WriteOpensTheDirectRoomHalfASecondAfterTheSheetCloses)
{
    nav.setOpenPerson(QUuid::createUuid());
    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    found(QStringLiteral("anna.p"));
    QSignalSpy closed(&find, &NickFindModel::dismiss);
    find.startChat();
    EXPECT_TRUE(find.working());
    ASSERT_TRUE(test::waitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(find.working());
    // The direct room both sides know: "dm:" and the two accounts in order.
    EXPECT_EQ(nav.chatRoomToOpen, QStringLiteral("dm:") + std::min(me, annaAccount) + u':' + std::max(me, annaAccount));
    EXPECT_TRUE(nav.openPerson().isNull());
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    // Linked without a word.
    EXPECT_FALSE(nav.notice().shown());
    ASSERT_TRUE(people->findByAccount(annaAccount));
    EXPECT_EQ(people->findByAccount(annaAccount)->nick, QStringLiteral("anna.p"));
    EXPECT_FALSE(nav.chatOpen());
    clock->advance(499);
    EXPECT_FALSE(nav.chatOpen());
    clock->advance(1);
    EXPECT_TRUE(nav.chatOpen());
}

TEST_F(NickFindModelTest, WriteWithoutARoomKeepsTheSheetWithTheErrorAndLinksNothing)
{
    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    found(QStringLiteral("anna.p"));
    QSignalSpy closed(&find, &NickFindModel::dismiss);
    backend.failNext(403, 10, QJsonObject{{"error", "Нельзя написать"}});
    find.startChat();
    ASSERT_TRUE(test::waitFor([&] { return !find.working(); }, 20'000));
    EXPECT_FALSE(find.message().isEmpty());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(nav.chatRoomToOpen.isEmpty());
    EXPECT_FALSE(people->findByAccount(annaAccount));
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::Settings));
}

} // namespace
} // namespace dunmar
