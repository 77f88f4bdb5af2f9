#include "people/StatusBadgeModel.h"

#include "cloud/CloudTestSupport.h"
#include "people/ProfileCache.h"
#include "people/ProfileCardEditor.h"
#include "kit/Navigation.h"

#include <QElapsedTimer>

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

TEST_F(StatusBadgeModelTest, AStickerThatReadsShowsInPlaceOfTheEmoji)
{
    registered();
    const struct {
        const char *sticker, *emoji;
        const char *shownSticker, *shownEmoji;
    } cases[] = {
        {"coffee", "☕️", "coffee", ""},
        {"sleep.round.F2B544.dots", "😴", "sleep.round.F2B544.dots", ""},
        {"", "🎧", "", "🎧"},
        {"HELLO", "🎧", "", "🎧"},
        {"nope", "", "", ""},
    };
    int i = 0;
    for (const auto &c : cases) {
        const QString account = QStringLiteral("acc-%1").arg(i++);
        backend.accounts[account].card = QJsonObject{{"emoji", QString::fromUtf8(c.emoji)}, {"sticker", c.sticker}};
        settle(cache.refresh(account));
        badge.setAccount(account);
        EXPECT_EQ(badge.sticker(), QLatin1String(c.shownSticker)) << c.sticker;
        EXPECT_EQ(badge.emoji(), QString::fromUtf8(c.shownEmoji)) << c.sticker;
    }
    // A preview wins over a card that has a sticker.
    badge.setAccount("acc-0");
    badge.setPreviewing(true);
    badge.setPreviewSticker("party");
    EXPECT_EQ(badge.sticker(), QStringLiteral("party"));
    badge.setPreviewSticker("");
    badge.setPreviewEmoji("🎧");
    EXPECT_EQ(badge.sticker(), QString());
    EXPECT_EQ(badge.emoji(), QStringLiteral("🎧"));
}

// Two accounts over the test back end: the sticker one chooses on its card
// shows on the other's badge once the other refreshes the card.
TEST_F(StatusBadgeModelTest, AStickerChosenOnOneClientShowsOnTheOther)
{
    const QString author = registered();
    SettingsSuite otherSettings(QStringLiteral("other"), home.path() + QStringLiteral("/other.json"));
    otherSettings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
    MemoryKeychain otherKeys;
    DunmarCloud other(&otherSettings, &otherKeys);
    other.setSslConfiguration(backend.clientConfiguration());
    settle(other.registerDevice());
    ASSERT_TRUE(other.account());
    ProfileCache otherCache;
    otherCache.setCloud(&other);
    StatusBadgeModel seen;
    seen.setCache(&otherCache);
    seen.setAccount(author);

    Navigation nav;
    ProfileCardEditor editor;
    editor.setCache(&cache);
    editor.setCloud(cloud.get());
    editor.setNav(&nav);
    editor.setSticker("coffee");
    editor.setEmoji(QString::fromUtf8("☕️"));
    settle(editor.saveCard());
    EXPECT_EQ(backend.accounts[author].card.value("sticker"), QStringLiteral("coffee"));

    settle(otherCache.refresh(author));
    EXPECT_EQ(seen.sticker(), QStringLiteral("coffee"));
    EXPECT_EQ(seen.emoji(), QString());

    editor.setSticker("sleep.round.F2B544.dots");
    settle(editor.saveCard());
    settle(otherCache.refresh(author));
    EXPECT_EQ(seen.sticker(), QStringLiteral("sleep.round.F2B544.dots"));
}

} // namespace
} // namespace dunmar
