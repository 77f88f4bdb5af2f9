#include "people/KnownAccountsModel.h"

#include "PeopleTestSupport.h"

#include "CloudTestSupport.h"
#include "kit/Navigation.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "people/PeopleStore.h"
#include "people/PersonInvites.h"

#include <QDir>
#include <QSignalSpy>

namespace dunmar {
namespace {

class KnownAccountsModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        me = registered();
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
        anna = test::person(QStringLiteral("Анна"));
        boris = test::person(QStringLiteral("Борис"));
        boris.account = QStringLiteral("acc-boris");
        people->replaceAll({anna, boris});
        picker.setCloud(cloud.get());
        picker.setStore(people.get());
        picker.setNav(&nav);
        picker.setPersonIdText(anna.id.toString());
        picker.setMembers({{me, "Я", false, false},
                           {"acc-zoya", "зоя", false, false},
                           {"acc-boris", "Борис Б.", true, false},
                           {"acc-self", "Тоже я", false, true},
                           {"acc-alla", "Алла", false, false},
                           {"acc-zoya", "Зоя вторая", false, false}});
    }
    QStringList names() const
    {
        QStringList out;
        for (const QVariant &row : picker.rows())
            out << row.toMap().value("name").toString();
        return out;
    }

    QString me;
    std::unique_ptr<PeopleStore> people;
    Person anna, boris;
    Navigation nav;
    KnownAccountsModel picker;
};

TEST_F(KnownAccountsModelTest, EachOtherAccountOnceSortedWithoutCase)
{
    EXPECT_EQ(names(), (QStringList{"Алла", "Борис Б.", "зоя"}));
    const QVariantMap borisRow = picker.rows().at(1).toMap();
    EXPECT_EQ(borisRow.value("note"), QStringLiteral("Уже в досье «Борис»"));
    EXPECT_FALSE(borisRow.value("checked").toBool());
    EXPECT_FALSE(picker.linked());
    EXPECT_FALSE(picker.nicksAvailable()); // the back end does not offer them here
}

TEST_F(KnownAccountsModelTest, DirectChatsOfTheLastRoomListComeFirstUnderTheirTitles)
{
    QSignalSpy changed(&picker, &KnownAccountsModel::changed);
    cloud::ChatRoom vera, borisRoom, group, own;
    vera.id = "dm-v", vera.kind = "direct", vera.title = "Вера", vera.account = QStringLiteral("acc-vera");
    borisRoom.id = "dm-b", borisRoom.kind = "direct", borisRoom.title = "Борис", borisRoom.account = QStringLiteral("acc-boris");
    group.id = "g", group.kind = "group", group.title = "Смета", group.account = QStringLiteral("acc-group");
    own.id = "dm-me", own.kind = "direct", own.title = "Я сам", own.account = me;
    ChatRoomsSnapshot::shared()->set({{vera, borisRoom, group, own}, {}, me});
    EXPECT_GE(changed.count(), 1);
    // Борис is listed once, under the room's title; the group and the own account are not.
    EXPECT_EQ(names(), (QStringList{"Алла", "Борис", "Вера", "зоя"}));
    ChatRoomsSnapshot::shared()->clear();
    EXPECT_EQ(names(), (QStringList{"Алла", "Борис Б.", "зоя"}));
}

TEST_F(KnownAccountsModelTest, LinkingMovesTheAccountAndDropsTheInvitation)
{
    PersonInvites(settings()).add(QStringLiteral("code"), anna.id);
    QSignalSpy dismissed(&picker, &KnownAccountsModel::dismiss);
    picker.link(QStringLiteral("acc-boris"), QStringLiteral("Борис Б."));
    EXPECT_EQ(people->findByID(anna.id)->account, QStringLiteral("acc-boris"));
    EXPECT_FALSE(people->findByID(boris.id)->account);
    EXPECT_TRUE(PersonInvites(settings()).load().isEmpty());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Досье связано: Борис Б."));
    EXPECT_EQ(dismissed.count(), 1);
    const QVariantMap row = picker.rows().at(1).toMap();
    EXPECT_TRUE(row.value("checked").toBool());
    EXPECT_EQ(row.value("note"), QString()); // held by this dossier: no note
    EXPECT_TRUE(picker.linked());

    picker.unlink();
    EXPECT_FALSE(people->findByID(anna.id)->account);
    EXPECT_FALSE(people->findByID(anna.id)->nick);
    EXPECT_EQ(dismissed.count(), 2);
}

} // namespace
} // namespace dunmar
