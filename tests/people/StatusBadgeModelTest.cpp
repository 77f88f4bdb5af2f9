#include "people/StatusBadgeModel.h"

#include "cloud/CloudTestSupport.h"
#include "people/ProfileCache.h"

namespace dunmar {
namespace {

class StatusBadgeModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
        badge.setCache(&cache);
    }
    ProfileCache cache;
    StatusBadgeModel badge;
};

TEST_F(StatusBadgeModelTest, ThePreviewElseTheCachedCardsEmoji)
{
    registered();
    backend.accounts["acc-b"].card = QJsonObject{{"emoji", "☕"}, {"sticker", "cat:sleepy"}};
    EXPECT_EQ(badge.emoji(), QString()); // no account
    badge.setAccount("acc-b");
    EXPECT_EQ(badge.emoji(), QString()); // not fetched yet
    settle(cache.refresh("acc-b"));
    EXPECT_EQ(badge.emoji(), QStringLiteral("☕"));
    badge.setPreviewing(true);
    EXPECT_EQ(badge.emoji(), QString()); // "Без значка" previewed
    badge.setPreviewEmoji(QStringLiteral("🎧"));
    EXPECT_EQ(badge.emoji(), QStringLiteral("🎧"));
}

} // namespace
} // namespace dunmar
