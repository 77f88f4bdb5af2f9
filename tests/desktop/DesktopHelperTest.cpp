#include "desktop/DesktopHelper.h"

#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using dunmar::DesktopHelper;
using dunmar::SettingsSuite;

namespace {

struct Helper : ::testing::Test
{
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    QStringList lines;
    dunmar::test::ScopedHome home;
    void SetUp() override
    {
        dunmar::platform::setLogSink([this](const QString &l) { lines << l; });
    }
    void TearDown() override { dunmar::platform::setLogSink(nullptr); }
};

TEST_F(Helper, MissingOrBrokenPlugInLeavesOneLineAndNoBridge)
{
    DesktopHelper missing;
    EXPECT_FALSE(missing.start(&settings, dir.filePath(QStringLiteral("none.so"))));
    EXPECT_EQ(lines, QStringList {QStringLiteral("настольный помощник: моста нет в приложении")});

    lines.clear();
    const QString broken = dir.filePath(QStringLiteral("DesktopBridge.so"));
    dunmar::test::writeFile(broken, "not a library");
    DesktopHelper helper;
    EXPECT_FALSE(helper.start(&settings, broken));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("настольный помощник: мост не загрузился — ")));
    EXPECT_FALSE(helper.live());
    EXPECT_FALSE(helper.visible());
    EXPECT_FALSE(helper.trusted());
    helper.show();   // skipped
    helper.hide();
}

TEST_F(Helper, LoadsTheBridgeAndAnswersWhatItReports)
{
    settings.setValue(QStringLiteral("helperKey"), 61);
    settings.setValue(QStringLiteral("helperTalkKey"), 61);
    settings.setValue(QStringLiteral("helperTutorialSeen"), true);
    DesktopHelper helper;
    ASSERT_TRUE(helper.start(&settings, QStringLiteral(DUNMAR_BRIDGE_PLUGIN))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(helper.callKey(), 61);
    EXPECT_EQ(helper.talkKey(), 60);
    // Offscreen there are no global keys: trust is missing and asked once.
    EXPECT_EQ(lines, QStringList {QStringLiteral("настольный помощник: готов, клавиша 61, доступ нет")});
    EXPECT_TRUE(settings.value(QStringLiteral("helperTrustAsked")).toBool());

    // A double tap reported by the real bridge greets in its panel, on a later turn.
    int summons = 0;
    QObject::connect(&helper, &DesktopHelper::summoned, [&] { ++summons; });
    QMetaObject::invokeMethod(helper.bridge(), "hotkey");
    EXPECT_EQ(summons, 0);   // never inside the bridge's call
    ASSERT_TRUE(dunmar::test::waitFor([&] { return helper.visible(); }));
    EXPECT_EQ(summons, 1);
    EXPECT_EQ(helper.panel().reply, QStringLiteral("Я тут. Держите правый Shift и говорите — или напишите мне ✎"));
    // The panel's ✕ hides it.
    QMetaObject::invokeMethod(helper.bridge(), "action", Q_ARG(QString, QStringLiteral("close")));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !helper.visible(); }));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.last(), QStringLiteral("настольный помощник: двойное нажатие (слушает: false, виден: false)"));
    EXPECT_TRUE(helper.start(&settings));   // live: nothing more
}

TEST_F(Helper, ShowsADueReminderOnlyWithABridge)
{
    const dunmar::AppAlert alert {QStringLiteral("r1"), QStringLiteral("10:00"), QStringLiteral("Позвонить"), false};
    DesktopHelper off;
    off.start(&settings, dir.filePath(QStringLiteral("none.so")));
    EXPECT_FALSE(off.showReminder(alert));
    EXPECT_TRUE(off.reminding().isEmpty());

    DesktopHelper helper;
    ASSERT_TRUE(helper.start(&settings, QStringLiteral(DUNMAR_BRIDGE_PLUGIN)));
    lines.clear();
    EXPECT_TRUE(helper.showReminder(alert));
    EXPECT_EQ(helper.reminding(), QStringLiteral("r1"));
    EXPECT_TRUE(helper.visible());
    EXPECT_EQ(lines, QStringList {QStringLiteral("настольный помощник: напоминание")});
}

} // namespace
