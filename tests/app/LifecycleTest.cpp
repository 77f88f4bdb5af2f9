#include "app/AppLifecycle.h"
#include "app/DiagLog.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(Lifecycle, LaunchLine)
{
    EXPECT_EQ(AppLifecycle::launchLine({}), "запуск");
    EXPECT_EQ(AppLifecycle::launchLine({"url", "file"}), "запуск (url, file)");
}

TEST(Lifecycle, PushTokenHexHasTwoDigitsPerByte)
{
    const QByteArray token("\x00\x0f\xa0\xff", 4);
    EXPECT_EQ(AppLifecycle::pushTokenHex(token), "000fa0ff");
    EXPECT_EQ(AppLifecycle::pushTokenHex(QByteArray(32, '\x01')).size(), 64);
}

TEST(Lifecycle, ScenePhases)
{
    struct Case {
        Qt::ApplicationState state;
        QWindow::Visibility visibility;
        bool locked;
        ScenePhase phase;
    } cases[] = {
        {Qt::ApplicationActive, QWindow::Windowed, false, ScenePhase::Active},
        {Qt::ApplicationActive, QWindow::FullScreen, false, ScenePhase::Active},
        {Qt::ApplicationInactive, QWindow::Windowed, false, ScenePhase::Inactive},
        {Qt::ApplicationInactive, QWindow::Minimized, false, ScenePhase::Background},
        {Qt::ApplicationActive, QWindow::Hidden, false, ScenePhase::Background},
        {Qt::ApplicationActive, QWindow::Windowed, true, ScenePhase::Background},
        {Qt::ApplicationSuspended, QWindow::Windowed, false, ScenePhase::Background},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scenePhaseFor(c.state, c.visibility, c.locked), c.phase) << int(c.state) << ' ' << int(c.visibility);
}

TEST(Lifecycle, ActivationReachesTheModelAndBackgroundIsLogged)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard("s", QDir(home.path()).filePath("s.json"));
    SettingsSuite group("g", QDir(home.path()).filePath("g.json"));
    AppModel model(&standard, &group);
    AppLifecycle lifecycle(&model);
    QSignalSpy refreshes(&model, &AppModel::activationRefresh);

    lifecycle.scenePhaseChanged(ScenePhase::Inactive, ScenePhase::Active);
    lifecycle.scenePhaseChanged(ScenePhase::Active, ScenePhase::Background);
    clock->advance(6000);
    lifecycle.scenePhaseChanged(ScenePhase::Background, ScenePhase::Active);
    lifecycle.scenePhaseChanged(ScenePhase::Active, ScenePhase::Inactive);
    EXPECT_EQ(refreshes.count(), 2);

    diagLogFlush();
    EXPECT_TRUE(test::readFile(diagLogURL()).endsWith(" в фоне\n"));
}
