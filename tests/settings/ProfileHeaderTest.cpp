// The profile header card: what it shows from the two names, the account and
// the mascot setting, and the page it opens.
#include "cloud/CloudTestSupport.h"

#include "platform/SettingsSuite.h"
#include "settings/ProfileHeaderModel.h"
#include "settings/SettingsScreenModel.h"

using namespace dunmar;
using namespace dunmar::test;

TEST(ProfileHeader, NameInitialAndAccountLine)
{
    struct Case {
        const char *what;
        QString cloudName, localName;
        bool signedIn;
        QString name, initial, line;
    };
    const QString in = "вход выполнен", out = "войти, чтобы сохранить", saved = "имя сохранено";
    const QList<Case> cases{
        {"a lower-case Cyrillic name the back end keeps", "ёлка", "", false, "ёлка", "Ё", saved},
        {"no account name: the local one", "", "Борис", false, "Борис", "Б", out},
        {"both empty", "", "", false, "Профиль", "?", out},
        {"the account's name wins", "Анна", "Борис", true, "Анна", "А", in},
        {"a name opening with an emoji", "🐝 Пчёлка", "", true, "🐝 Пчёлка", "🐝", in},
        {"a letter with a combining mark", "и\u0306ван", "", false, "и\u0306ван", "И\u0306", saved},
        {"a Latin name", "", "olga", true, "olga", "O", in},
    };
    for (const Case &c : cases) {
        const auto look = ProfileHeaderModel::lookFor(c.cloudName, c.localName, c.signedIn);
        EXPECT_EQ(look.name, c.name) << c.what;
        EXPECT_EQ(look.initial, c.initial) << c.what;
        EXPECT_EQ(look.accountLine, c.line) << c.what;
    }
}

class HeaderCard : public CloudFixture
{
};

TEST_F(HeaderCard, FollowsTheAccountTheLocalNameAndTheMascotSetting)
{
    ProfileHeaderModel card;
    int changes = 0;
    QObject::connect(&card, &ProfileHeaderModel::changed, [&] { ++changes; });
    card.setCloud(cloud.get());
    card.setLocalName("Борис");
    EXPECT_EQ(card.name(), "Борис");
    EXPECT_EQ(card.initial(), "Б");
    EXPECT_EQ(card.accountLine(), "войти, чтобы сохранить");
    EXPECT_TRUE(card.mascotShown());

    // The account signs in with a name of its own.
    backend.signInAccounts = true;
    const QString account = registered();
    backend.accounts[account].profile.insert(QStringLiteral("name"), QStringLiteral("анна"));
    backend.accounts[account].profile.insert(QStringLiteral("signedIn"), true);
    changes = 0;
    settle(cloud->refreshAccount());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(card.name(), "анна");
    EXPECT_EQ(card.initial(), "А");
    EXPECT_EQ(card.accountLine(), "вход выполнен");
    EXPECT_EQ(card.title(), "Профиль");
    EXPECT_EQ(card.description(), "анна · вход выполнен");

    // Mascots hidden, then shown again: the card follows the setting.
    changes = 0;
    settings()->setValue("mascotStyle", "none");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(card.mascotShown());
    settings()->setValue("mascotStyle", "orbit");
    EXPECT_TRUE(card.mascotShown());
    settings()->remove("mascotStyle");
    EXPECT_TRUE(card.mascotShown());
}

TEST(ProfileHeader, OpensTheProfilePageWithNoRowSelected)
{
    ScopedHome home;
    SettingsScreenModel screen;
    int changes = 0;
    QObject::connect(&screen, &SettingsScreenModel::pageChanged, [&] { ++changes; });
    screen.openProfile();
    EXPECT_EQ(screen.page(), "profile");
    EXPECT_TRUE(screen.pageAnimated());
    EXPECT_FALSE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/ProfilePage.qml");
    screen.openProfile(); // open already: nothing changes
    EXPECT_EQ(changes, 1);
    for (const QVariant &s : screen.sections())
        for (const QVariant &r : s.toMap().value("rows").toList()) {
            EXPECT_FALSE(r.toMap().value("selected").toBool()) << r.toMap().value("title").toString().toStdString();
            EXPECT_NE(r.toMap().value("title").toString(), "Профиль"); // the card took the row's place
        }

    // A row moves on from it, and the card opens it again.
    screen.choose("График работы");
    EXPECT_EQ(screen.page(), "schedule");
    screen.openProfile();
    EXPECT_EQ(screen.page(), "profile");
    EXPECT_EQ(changes, 3);
}
