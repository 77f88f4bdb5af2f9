#include "model/UserSettings.h"

#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using RemindHour = UserSettings::RemindHour;

namespace {

class UserSettingsTest : public ::testing::Test
{
protected:
    std::unique_ptr<SettingsSuite> suite(const QVariantMap &values = {})
    {
        auto s = std::make_unique<SettingsSuite>("test", QDir(home.path()).filePath("s.json"));
        for (auto it = values.begin(); it != values.end(); ++it)
            s->setValue(it.key(), it.value());
        return s;
    }
    test::ScopedHome home;
};

} // namespace

TEST_F(UserSettingsTest, FreshInstallDefaultsWriteNothing)
{
    auto store = suite();
    UserSettings s(store.get());
    EXPECT_EQ(s.engine(), UserSettings::Engine::Local);
    EXPECT_TRUE(s.serverURL().isEmpty());
    EXPECT_TRUE(s.punctuation() && s.removeFillers() && s.callAuto() && s.morningBrief() && s.nudges()
                && s.meetingAlerts() && s.deadlineNudges());
    EXPECT_TRUE(s.vocabulary().isEmpty());
    EXPECT_EQ(s.remindHour(), RemindHour::Nine);
    EXPECT_FALSE(s.onboarded());
    EXPECT_EQ(s.briefSlots(), QSet<QString>{"morning"});
    EXPECT_EQ(s.briefDays(), "daily");
    EXPECT_TRUE(s.myName().isEmpty());
    EXPECT_EQ(s.fillers().size(), 15);
    EXPECT_TRUE(store->keys().isEmpty());
}

TEST_F(UserSettingsTest, StoredValuesAndTheirTypeRules)
{
    struct Case {
        QVariantMap stored;
        std::function<void(const UserSettings &)> check;
        const char *what;
    } cases[] = {
        {{{"onboarded", true}}, [](auto &s) { EXPECT_EQ(s.vocabulary(), UserSettings::defaultVocabulary()); }, "default words"},
        {{{"onboarded", true}, {"vocabulary", QVariantList{}}}, [](auto &s) { EXPECT_TRUE(s.vocabulary().isEmpty()); }, "empty list kept"},
        {{{"morningBrief", false}}, [](auto &s) { EXPECT_TRUE(s.briefSlots().isEmpty()); }, "no brief slots"},
        {{{"remindHour", qint64(11)}}, [](auto &s) { EXPECT_EQ(s.remindHour(), RemindHour::Nine); }, "11"},
        {{{"remindHour", QStringLiteral("10")}}, [](auto &s) { EXPECT_EQ(s.remindHour(), RemindHour::Nine); }, "text"},
        {{{"remindHour", qint64(0)}}, [](auto &s) { EXPECT_EQ(s.remindHour(), RemindHour::Off); }, "0"},
        {{{"remindHour", qint64(12)}}, [](auto &s) { EXPECT_EQ(s.remindHour(), RemindHour::Noon); }, "12"},
        {{{"engine", QStringLiteral("server")}}, [](auto &s) { EXPECT_EQ(s.engine(), UserSettings::Engine::Server); }, "server"},
        {{{"engine", QStringLiteral("Server")}}, [](auto &s) { EXPECT_EQ(s.engine(), UserSettings::Engine::Local); }, "Server"},
        {{{"punctuation", qint64(0)}}, [](auto &s) { EXPECT_TRUE(s.punctuation()); }, "mistyped bool"},
        {{{"briefSlots", QVariantList{"day", "evening"}}}, [](auto &s) { EXPECT_EQ(s.briefSlots(), (QSet<QString>{"day", "evening"})); }, "slots"},
    };
    for (const auto &c : cases) {
        auto store = suite(c.stored);
        UserSettings s(store.get());
        SCOPED_TRACE(c.what);
        c.check(s);
    }
    EXPECT_EQ(UserSettings::remindHourValue(RemindHour::Off), std::nullopt);
}

TEST_F(UserSettingsTest, ChangesAreStoredWithTheirTypesAndSurvive)
{
    auto store = suite();
    {
        UserSettings s(store.get());
        std::vector<std::optional<int>> hours;
        s.onRemindHour = [&](std::optional<int> h) { hours.push_back(h); };
        s.setRemindHour(RemindHour::Ten);
        s.setRemindHour(RemindHour::Off);
        s.setEngine(UserSettings::Engine::Server);
        s.setBriefSlots({"day"});
        s.setMyName("Аня");
        EXPECT_EQ(hours, (std::vector<std::optional<int>>{10, std::nullopt}));
    }
    EXPECT_EQ(store->intValue("remindHour"), 0);
    EXPECT_EQ(store->stringValue("engine"), "server");
    SettingsSuite reread("test", store->filePath());
    UserSettings again(&reread);
    EXPECT_EQ(again.remindHour(), RemindHour::Off);
    EXPECT_EQ(again.briefSlots(), QSet<QString>{"day"});
    EXPECT_EQ(again.myName(), "Аня");
}

TEST_F(UserSettingsTest, VocabularyWords)
{
    auto store = suite({{"vocabulary", QVariantList{"озон"}}});
    UserSettings s(store.get());
    s.addVocabularyWord("  Озон  ");
    s.addVocabularyWord("   ");
    EXPECT_EQ(s.vocabulary(), QStringList{"озон"});
    s.addVocabularyWord(" ПЭК ");
    EXPECT_EQ(s.vocabulary(), QStringList({"озон", "ПЭК"}));
    store->remove("vocabulary");
    s.removeVocabularyWord("Озон"); // case counts: nothing removed, the list is still written
    EXPECT_EQ(store->stringListValue("vocabulary"), QStringList({"озон", "ПЭК"}));
}

TEST_F(UserSettingsTest, ReloadAssignsOnlyWhatDiffers)
{
    auto store = suite();
    UserSettings s(store.get());
    int calls = 0;
    s.onRemindHour = [&](std::optional<int>) { ++calls; };
    QSignalSpy names(&s, &UserSettings::myNameChanged);
    s.reload();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(names.count(), 0);
    store->setValue("remindHour", qint64(12));
    store->setValue("vocabulary", QVariantList{"x"}); // not re-read
    s.reload();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.remindHour(), RemindHour::Noon);
    EXPECT_TRUE(s.vocabulary().isEmpty());
}

TEST_F(UserSettingsTest, TitlesAndTriggerKeys)
{
    EXPECT_EQ(UserSettings::remindHourTitle(RemindHour::Ten, false), "10:00");
    EXPECT_EQ(UserSettings::remindHourTitle(RemindHour::Nine, true), QString("9") + QChar(0xA0) + "AM");
    EXPECT_EQ(UserSettings::remindHourTitle(RemindHour::Noon, true), QString("12") + QChar(0xA0) + "PM");
    EXPECT_EQ(UserSettings::remindHourTitle(RemindHour::Off, true), "Нет");
    EXPECT_EQ(UserSettings::engineTitle(UserSettings::Engine::Server), "Свой сервер");

    SettingsSuite group("group", QDir(home.path()).filePath("g.json"));
    for (const char *k : {"trigger.action", "trigger.backTap", "trigger.control", "trigger.lock", "widgetSnapshot"})
        group.setValue(k, true);
    UserSettings::clearShortcutTriggers(&group);
    EXPECT_EQ(group.keys(), QStringList{"widgetSnapshot"});
}
