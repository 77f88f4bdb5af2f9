#include "llm/FakeService.h"
#include "llm/KeychainItems.h"
#include "llm/OwnModel.h"
#include "llm/OwnModelSheetState.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;
using Provider = OwnModel::Provider;

namespace {

class OwnModelSheetStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::setShared(std::make_unique<MemoryKeychain>());
        own = std::make_unique<OwnModel>();
        own->setRoots({fake.root(), fake.root() + "/v1", fake.root()});
        state = std::make_unique<OwnModelSheetState>(own.get(), SettingsSuite::standard());
    }
    void TearDown() override
    {
        state.reset();
        own.reset();
        Keychain::setShared(nullptr);
    }
    // Saves, checks and waits for the check to end.
    void saveAndCheck()
    {
        state->saveAndCheck();
        ASSERT_TRUE(test::waitFor([&] { return !state->checking(); }));
    }

    test::ScopedHome home;
    test::FakeService fake;
    std::unique_ptr<OwnModel> own;
    std::unique_ptr<OwnModelSheetState> state;
};

TEST_F(OwnModelSheetStateTest, NothingToSaveWithoutAKey)
{
    EXPECT_EQ(state->providerTitles(),
              (QStringList{"YandexGPT", "ChatGPT", "Claude", "Другая (OpenAI-совместимая)"}));
    EXPECT_FALSE(state->canSave());
    EXPECT_FALSE(state->showRemoveKey());
    EXPECT_EQ(state->keyPrompt(), "Ключ API");
    state->setKey(" ");
    EXPECT_TRUE(state->canSave()); // spaces count as typed
}

TEST_F(OwnModelSheetStateTest, ASavedKeyIsTrimmedAndTheCheckSucceeds)
{
    state->chooseProvider(1);
    fake.reply = {200, R"({"choices":[{"message":{"content":"готово"}}]})"};
    QSignalSpy checked(state.get(), &OwnModelSheetState::checked);
    state->setKey("  sk-new \n");
    state->saveAndCheck();
    EXPECT_TRUE(state->checking());
    EXPECT_FALSE(state->canSave());
    EXPECT_EQ(state->saveCaption(), "Проверяю…");
    EXPECT_TRUE(state->key().isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return !state->checking(); }));
    EXPECT_EQ(keychainRead("ownKey-openai").text, "sk-new");
    EXPECT_EQ(state->keyPrompt(), "Ключ сохранён — введите новый, чтобы заменить");
    EXPECT_TRUE(state->resultOk());
    EXPECT_EQ(state->resultText(), "Модель отвечает — Дунмар будет думать ею");
    EXPECT_EQ(state->saveCaption(), "Сохранить и проверить");
    ASSERT_EQ(checked.size(), 1);
    EXPECT_TRUE(checked[0][0].toBool());
}

TEST_F(OwnModelSheetStateTest, AFailedCheckShowsItsTextAndKeepsTheKey)
{
    state->chooseProvider(2);
    fake.reply = {401, "{}"};
    QSignalSpy checked(state.get(), &OwnModelSheetState::checked);
    state->setKey("sk-bad");
    saveAndCheck();
    EXPECT_FALSE(state->resultOk());
    EXPECT_EQ(state->resultText(), "Ключ не подошёл");
    EXPECT_EQ(keychainRead("ownKey-claude").text, "sk-bad");
    ASSERT_EQ(checked.size(), 1);
    EXPECT_FALSE(checked[0][0].toBool());
}

TEST_F(OwnModelSheetStateTest, SpacesOnlyStoreNothingAndCheckTheStoredKey)
{
    state->setKey("   ");
    saveAndCheck();
    EXPECT_TRUE(state->key().isEmpty());
    EXPECT_EQ(state->resultText(), "Нет ключа");
    EXPECT_TRUE(fake.requests.empty());
}

TEST_F(OwnModelSheetStateTest, ChoosingAProviderResetsModelKeyAndResult)
{
    state->setKey("x");
    saveAndCheck(); // yandex without a folder: a failure shows
    ASSERT_TRUE(state->showResult());
    own->setModelName("yandexgpt-lite");
    state->setKey("typed");
    state->chooseProvider(0); // the current one
    EXPECT_EQ(own->modelName(), "yandexgpt");
    EXPECT_TRUE(state->key().isEmpty());
    EXPECT_FALSE(state->showResult());
    EXPECT_TRUE(state->showFolder());
    EXPECT_FALSE(state->showAddress());

    state->chooseProvider(3);
    EXPECT_EQ(own->provider(), Provider::Compatible);
    EXPECT_EQ(own->modelName(), "deepseek-chat");
    EXPECT_FALSE(state->showFolder());
    EXPECT_TRUE(state->showAddress());
    EXPECT_FALSE(state->showRemoveKey()); // that provider has no key
    EXPECT_EQ(SettingsSuite::standard()->stringValue("ownProvider"), "compatible");
    EXPECT_EQ(state->help(), OwnModel::help(Provider::Compatible));
}

TEST_F(OwnModelSheetStateTest, RemovingTheKeyTouchesOnlyTheCurrentProvider)
{
    keychainWrite("other", "ownKey-claude");
    state->setKey("mine");
    saveAndCheck();
    ASSERT_TRUE(state->showRemoveKey());
    state->setKey("still typed");
    state->removeKey();
    EXPECT_FALSE(state->showRemoveKey());
    EXPECT_FALSE(state->showResult());
    EXPECT_EQ(state->keyPrompt(), "Ключ API");
    EXPECT_EQ(state->key(), "still typed");
    EXPECT_EQ(keychainRead("ownKey-yandex").outcome, KeychainLookup::Outcome::Missing);
    EXPECT_EQ(keychainRead("ownKey-claude").text, "other");
}

TEST_F(OwnModelSheetStateTest, TheSwitchIsTheOwnPreferredSetting)
{
    EXPECT_FALSE(state->preferred());
    QSignalSpy changed(state.get(), &OwnModelSheetState::preferredChanged);
    state->setPreferred(true);
    EXPECT_EQ(SettingsSuite::standard()->boolValue("ownPreferred"), true);
    EXPECT_TRUE(state->preferred());
    EXPECT_EQ(changed.size(), 1);
}

} // namespace
