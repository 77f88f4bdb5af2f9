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

// The lines tell what the voice flow was doing; the speech engine goes on a
// memory warning only while it serves no recording and no analysis.
TEST(Lifecycle, BackgroundMemoryAndEndLinesFollowTheVoiceFlow)
{
    using K = VoicePhase::Kind;
    const struct {
        K phase;
        const char *background, *memory, *end;
        bool releases;
    } cases[] = {
        {K::Idle, "в фоне", "мало памяти — выгружаю модели", "Дунмар закрывается", true},
        {K::Recording, "в фоне, идёт запись", "мало памяти во время записи — выгружаю модели",
         "Дунмар закрывается посреди записи", false},
        {K::Processing, "в фоне, идёт разбор", "мало памяти — выгружаю модели", "Дунмар закрывается", false},
        {K::Result, "в фоне", "мало памяти — выгружаю модели", "Дунмар закрывается", true},
        {K::Failed, "в фоне", "мало памяти — выгружаю модели", "Дунмар закрывается", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppLifecycle::backgroundLine(c.phase), QString::fromUtf8(c.background)) << int(c.phase);
        EXPECT_EQ(AppLifecycle::memoryLine(c.phase), QString::fromUtf8(c.memory)) << int(c.phase);
        EXPECT_EQ(AppLifecycle::terminationLine(c.phase), QString::fromUtf8(c.end)) << int(c.phase);
        EXPECT_EQ(AppLifecycle::releasesSpeechOnMemoryWarning(c.phase), c.releases) << int(c.phase);
    }
}

TEST(Lifecycle, AMemoryWarningAndTheEndAreLoggedWithNothingRecording)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard("s", QDir(home.path()).filePath("s.json"));
    SettingsSuite group("g", QDir(home.path()).filePath("g.json"));
    AppModel model(&standard, &group);
    AppLifecycle lifecycle(&model);
    lifecycle.memoryWarning();
    lifecycle.willTerminate();
    diagLogFlush();
    const QList<QByteArray> lines = test::readFile(diagLogURL()).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 3].endsWith(" мало памяти — выгружаю модели"));
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(" Дунмар закрывается"));
}
