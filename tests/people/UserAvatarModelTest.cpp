#include "people/UserAvatarModel.h"

#include "kit/Theme.h"
#include "cloud/CloudTestSupport.h"
#include "people/ProfileCache.h"

#include <QSignalSpy>

namespace dunmar {
namespace {

class UserAvatarModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
        cycle.setCache(&cache);
        registered();
    }
    void fetch()
    {
        const int before = backend.count("profiles");
        clock->advance(150);
        QElapsedTimer real;
        real.start();
        while ((backend.count("profiles") == before || cache.isInFlight(other)) && real.elapsed() < 30'000) {
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    QString other = QStringLiteral("acc-anna");
    ProfileCache cache;
    AvatarCycle cycle;
};

TEST_F(UserAvatarModelTest, ShowsTheCallersNameUntilTheCardArrives)
{
    backend.accounts[other].card = QJsonObject{{"name", "Анна Н."}, {"color", "#112233"}, {"online", true}};
    UserAvatarModel avatar;
    avatar.setCycle(&cycle);
    avatar.setName(QStringLiteral("аня"));
    avatar.setAccount(other);
    EXPECT_EQ(avatar.letter(), QStringLiteral("А"));
    EXPECT_EQ(avatar.color(), profile::avatarColor({}, other));
    EXPECT_EQ(avatar.label(), QStringLiteral("аня"));
    EXPECT_EQ(avatar.badgeName(), QString());

    QSignalSpy redrawn(&avatar, &UserAvatarModel::lookChanged);
    fetch();
    EXPECT_GE(redrawn.count(), 1);
    EXPECT_EQ(avatar.displayName(), QStringLiteral("Анна Н."));
    EXPECT_EQ(avatar.color(), QColor(0x11, 0x22, 0x33));
    // Without the badge the spoken label still carries the word.
    EXPECT_EQ(avatar.badgeName(), QString());
    EXPECT_EQ(avatar.label(), QStringLiteral("Анна Н., в сети"));
    avatar.setShowsPresence(true);
    EXPECT_EQ(avatar.badgeName(), QStringLiteral("online"));

    avatar.setPreviewColor(QStringLiteral("#FF0000"));
    EXPECT_EQ(avatar.color(), QColor(255, 0, 0));
    avatar.setPreviewColor(QVariant());
    EXPECT_EQ(avatar.color(), QColor(0x11, 0x22, 0x33));
}

TEST_F(UserAvatarModelTest, AnEmptyCardNameKeepsTheCallersName)
{
    backend.accounts[other].card = QJsonObject{{"name", ""}};
    UserAvatarModel avatar;
    avatar.setCycle(&cycle);
    avatar.setName(QStringLiteral("Аня"));
    avatar.setAccount(other);
    fetch();
    ASSERT_TRUE(cache.card(other));
    EXPECT_EQ(avatar.displayName(), QStringLiteral("Аня"));
}

TEST_F(UserAvatarModelTest, TheSharedCycleAsksAgainEverySixtyOneSeconds)
{
    backend.accounts[other].card = QJsonObject{{"name", "Анна"}};
    UserAvatarModel first, second;
    for (auto *a : {&first, &second}) {
        a->setCycle(&cycle);
        a->setShowsPresence(true);
        a->setAccount(other);
    }
    EXPECT_EQ(cycle.accountCount(), 1);
    fetch();
    EXPECT_EQ(backend.count("profiles"), 1);

    // A break taken meanwhile shows after the next cycle.
    const QDateTime until = clock->now().addSecs(900);
    backend.accounts[other].card.insert(
        "away", QJsonObject{{"reason", "coffee"}, {"until", double(until.toMSecsSinceEpoch())}});
    clock->advance(AvatarCycle::periodMs - 150);
    fetch();
    EXPECT_EQ(backend.count("profiles"), 2);
    EXPECT_EQ(first.badgeName(), QStringLiteral("break"));
    EXPECT_EQ(second.label(), QStringLiteral("Анна, на перерыве"));

    first.setActive(false);
    EXPECT_TRUE(cycle.running());
    second.setAccount(QString());
    EXPECT_EQ(cycle.accountCount(), 0);
    EXPECT_FALSE(cycle.running());
}

TEST_F(UserAvatarModelTest, ColoursFollowTheLook)
{
    UserAvatarModel avatar;
    setPlainLook(false);
    EXPECT_EQ(avatar.letterColor(), QColor(22, 24, 38));
    EXPECT_EQ(avatar.onlineDot(), QColor(143, 209, 164));
    setPlainLook(true);
    EXPECT_EQ(avatar.letterColor(), QColor(255, 255, 255));
    EXPECT_EQ(avatar.onlineDot(), QColor(127, 199, 155));
    setPlainLook(false);
}

} // namespace
} // namespace dunmar
