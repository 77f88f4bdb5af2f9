// The app model fills what the transcript panel of voice messages needs.
#include "model/AppModel.h"

#include "chatmedia/VoiceDigest.h"
#include "chatmedia/VoiceText.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QFileInfo>
#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

TEST(AppModelVoiceText, TheServicesAreTheProgramsOwn)
{
    ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    standard.setValue("onboarded", true);
    AppModel model(&standard, &group);
    chatmedia::VoiceTextServices &services = chatmedia::VoiceTextServices::shared();
    ASSERT_TRUE(services.transcribe && services.textModel && services.addTasks && services.showNotice);

    TaskItem task;
    task.title = QStringLiteral("Позвонить в банк");
    task.sourceLabel = QStringLiteral("Голосовое из переписки");
    services.addTasks({task});
    ASSERT_EQ(model.tasks()->tasks().size(), 1);
    EXPECT_EQ(model.tasks()->tasks().first().title, QStringLiteral("Позвонить в банк"));
    EXPECT_EQ(model.tasks()->tasks().first().sourceLabel, QStringLiteral("Голосовое из переписки"));

    services.showNotice(QStringLiteral("exclamationmark.triangle"), QStringLiteral("Не получилось разобрать — попробуйте ещё раз"));
    EXPECT_EQ(model.notice().text, QStringLiteral("Не получилось разобрать — попробуйте ещё раз"));

    // No speech model installed: no transcript, and nothing is fetched.
    writeFile(QDir(home.path()).filePath("voice.m4a"), "not sound");
    EXPECT_EQ(QCoro::waitFor(services.transcribe(QDir(home.path()).filePath("voice.m4a"))), std::nullopt);

    // No account: the records stay in memory, no file is written.
    chatmedia::VoiceDigest::shared()->save(QStringLiteral("chat/r/v.m4a"), {QStringLiteral("слова"), {}, {}, false});
    EXPECT_EQ(QCoro::waitFor(chatmedia::VoiceDigest::shared()->load(QStringLiteral("chat/r/v.m4a")))->text,
              QStringLiteral("слова"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(QDir(chatmedia::VoiceDigest::folder()).filePath(
        chatmedia::VoiceDigest::fileName(QStringLiteral("chat/r/v.m4a")))));
    chatmedia::VoiceDigest::shared()->purge();
}
