// The program's side of the helper: a due reminder the app model offers goes
// to the panel, and its "Готово" clears the alert the panel took.
#include "app/HelperWiring.h"
#include "desktop/DesktopHelper.h"
#include "model/AppModel.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/ScriptedRecogniser.h"
#include "support/TestSupport.h"

#include "../desktop/FakeBridge.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

TEST(HelperWiring, TheAppModelOffersDueRemindersToThePanel)
{
    platform::setLogSink([](const QString &) {});
    test::ScopedHome home;
    SettingsSuite standard {"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group {"g", QDir(home.path()).filePath("g.json")};
    AppModel model {&standard, &group};
    {
        DesktopHelper helper(std::make_shared<test::ScriptedRecogniser>());
        test::FakeBridge bridge;
        wireHelper(helper, &model, [] { return true; });
        ASSERT_TRUE(model.helperTakesReminder);
        // Without a bridge the panel takes nothing.
        EXPECT_FALSE(model.helperTakesReminder({"r1", "15:00", "Позвонить Борису", false}));
        ASSERT_TRUE(helper.startWith(&standard, &bridge));

        const AppAlert due {"r1", "15:00", "Позвонить Борису", false};
        ASSERT_TRUE(model.helperTakesReminder(due));
        EXPECT_EQ(bridge.reply(), "Напоминание · 15:00\nПозвонить Борису");
        AppAlert taken = due;
        taken.helper = true;
        model.setAlert(taken);

        helper.handleAction("choice:remindDone");
        EXPECT_EQ(bridge.reply(), "Отметил в Напоминаниях");
        EXPECT_FALSE(model.alert().shown());
    }
    // The helper gone, the model's entry takes nothing and does not crash.
    EXPECT_FALSE(model.helperTakesReminder({"r2", "15:10", "Отчёт", false}));
    platform::setLogSink(nullptr);
}

// dunmar://helper asks first; only a yes opens the helper's ear, and with no
// helper running the link asks nothing.
TEST(HelperWiring, TheHelperLinkAsksThenListens)
{
    platform::setLogSink([](const QString &) {});
    test::ScopedHome home;
    SettingsSuite standard {"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group {"g", QDir(home.path()).filePath("g.json")};
    AppModel model {&standard, &group};
    DesktopHelper helper(std::make_shared<test::ScriptedRecogniser>());
    test::FakeBridge bridge;
    wireHelper(helper, &model, [] { return true; });

    model.handleURL(QUrl("dunmar://helper"));
    EXPECT_TRUE(model.prompt().isEmpty()) << "no helper runs";

    ASSERT_TRUE(helper.startWith(&standard, &bridge));
    for (const bool yes : {false, true}) {
        model.handleURL(QUrl("dunmar://helper"));
        EXPECT_EQ(model.prompt().value("title").toString(), "Начать запись?");
        EXPECT_EQ(model.prompt().value("message").toString(),
                  "Помощник Дунмара начнёт слушать микрофон по ссылке из другого приложения.");
        EXPECT_EQ(model.prompt().value("confirm").toString(), "Начать");
        EXPECT_NE(bridge.mood(), "listening");
        model.answerPrompt(yes);
        QCoreApplication::processEvents();
        EXPECT_EQ(bridge.mood() == "listening", yes);
    }
    platform::setLogSink(nullptr);
}

} // namespace
} // namespace dunmar
