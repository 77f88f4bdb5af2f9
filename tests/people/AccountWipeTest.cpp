#include "people/AccountWipe.h"

#include "cloud/DataVault.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatCache.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

TEST(AccountWipeKeys, TheAccountKeysAndNoOthers)
{
    const struct {
        const char *key;
        bool goes;
    } cases[] = {
        {"chatKeyPins", true},        {"chatKeyPending", true},   {"chatKeyChanged", true},
        {"voipToken", true},          {"pushToken", true},        {"pushAccount", true},
        {"syncLast", true},           {"vaultBlobsSealed", true}, {"chatE2E.room1", true},
        {"chatE2ESince.room1", true}, {"devComputer", true},      {"devComputerName", true},
        {"vaultSealed.a", true},      {"vaultRemoteKey.a", true}, {"chatHidden.r", true},
        {"pushTokenOld", false},      {"blockedPeople", false},   {"myName", false},
        {"ChatKeyPins", false},       {"chatE2E", false},         {"xchatE2E.room", false},
        {"vaultSealed", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountWipe::isAccountKey(QString::fromLatin1(c.key)), c.goes) << c.key;
}

class AccountWipeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QDir root(home.path());
        cacheDir = root.filePath("cache");
        supportDir = root.filePath("support");
        for (const QString &folder : {cacheDir + "/dunmar-files/ab", supportDir + "/sync/base", supportDir + "/people"})
            ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &file : {cacheDir + "/dunmar-files/ab/photo.jpg", supportDir + "/sync/base/tasks.json",
                                    supportDir + "/diag.log", supportDir + "/people/people.json"})
            test::writeFile(file, "x");
        settings.setValue("chatKeyPins", QVariantMap{{"a", "k"}});
        settings.setValue("chatKeyPending", QVariantMap{{"a", "k2"}});
        settings.setValue("chatE2E.room", true);
        settings.setValue("myName", "Иван");
        settings.setValue("blockedPeople", QVariantList{});
        keys.write(DataVault::keychainService, "acc1", QByteArray(32, 'k'));
        keys.write(DataVault::keychainService, "acc2", QByteArray(32, 'q'));

        tasks = std::make_unique<TaskStore>(root.filePath("tasks"));
        TaskItem task;
        task.title = "Позвонить";
        tasks->add({task});
        meetings = std::make_unique<MeetingStore>(root.filePath("meetings"));
        Meeting m;
        m.title = "Планёрка";
        m.createdAt = QDateTime::currentDateTimeUtc();
        meetings->put(m);
        test::writeFile(meetings->audioURL(m.id), "RIFF");
        meetingId = m.id;
    }
    AccountWipe wipe()
    {
        AccountWipe w;
        w.vault = &vault;
        w.settings = &settings;
        w.tasks = tasks.get();
        w.meetings = meetings.get();
        w.cacheDir = cacheDir;
        w.supportDir = supportDir;
        return w;
    }
    bool keyFor(const QString &account)
    {
        QByteArray value;
        return keys.read(DataVault::keychainService, account, &value) == Keychain::Status::Ok;
    }

    test::ScopedHome home;
    SettingsSuite settings{"wipe", QDir(home.path()).filePath("settings.json")};
    MemoryKeychain keys;
    DataVault vault{&settings, &keys};
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<MeetingStore> meetings;
    QString cacheDir, supportDir;
    QUuid meetingId;
};

TEST_F(AccountWipeTest, EraseLeavesTheDeviceRecords)
{
    const QStringList left = wipe().run(QStringLiteral("acc1"), false);
    EXPECT_TRUE(left.isEmpty());
    EXPECT_FALSE(AccountWipe::leftNotice(left));
    EXPECT_FALSE(keyFor("acc1"));
    EXPECT_TRUE(keyFor("acc2"));
    EXPECT_FALSE(QFileInfo::exists(cacheDir + "/dunmar-files"));
    EXPECT_FALSE(QFileInfo::exists(supportDir + "/sync"));
    EXPECT_FALSE(QFileInfo::exists(supportDir + "/diag.log"));
    EXPECT_TRUE(QFileInfo::exists(supportDir + "/people/people.json"));
    // Both the pins and the pending keys of the old identity go.
    EXPECT_FALSE(settings.contains("chatKeyPins"));
    EXPECT_FALSE(settings.contains("chatKeyPending"));
    EXPECT_FALSE(settings.contains("chatE2E.room"));
    EXPECT_TRUE(settings.contains("myName"));
    EXPECT_TRUE(settings.contains("blockedPeople"));
    EXPECT_EQ(tasks->tasks().size(), 1);
    EXPECT_EQ(meetings->count(), 1);
}

// Either kind of wipe empties the assignments; no "team.json" stays, even one
// the store did not write.
TEST_F(AccountWipeTest, TheTeamIsEmptiedAndItsFileGoes)
{
    for (const bool deviceData : {false, true}) {
        test::writeFile(supportDir + "/team.json", "[]");
        int cleared = 0;
        AccountWipe w = wipe();
        w.clearTeam = [&cleared] { ++cleared; };
        EXPECT_TRUE(w.run(QStringLiteral("acc1"), deviceData).isEmpty());
        EXPECT_EQ(cleared, 1);
        EXPECT_FALSE(QFileInfo::exists(supportDir + "/team.json"));
    }
}

// Either kind of wipe empties the call history once, through the program's hook.
TEST_F(AccountWipeTest, TheCallHistoryIsEmptied)
{
    for (const bool deviceData : {false, true}) {
        int cleared = 0;
        AccountWipe::clearCallHistory = [&cleared] { ++cleared; };
        EXPECT_TRUE(wipe().run(QStringLiteral("acc1"), deviceData).isEmpty());
        AccountWipe::clearCallHistory = {};
        EXPECT_EQ(cleared, 1);
    }
}

TEST_F(AccountWipeTest, DeleteWithDeviceDataEmptiesTasksAndMeetings)
{
    EXPECT_TRUE(wipe().run(QStringLiteral("acc1"), true).isEmpty());
    EXPECT_TRUE(tasks->tasks().isEmpty());
    EXPECT_EQ(meetings->count(), 0);
    EXPECT_FALSE(QFileInfo::exists(meetings->audioURL(meetingId)));
    // Already gone: a second run finds nothing left behind.
    EXPECT_TRUE(wipe().run(std::nullopt, true).isEmpty());
    EXPECT_TRUE(keyFor("acc2"));
}

TEST_F(AccountWipeTest, WhatCouldNotBeRemovedIsNamed)
{
    AccountWipe w = wipe();
    w.removePath = [](const QString &path) {
        return path.endsWith("/sync") ? false : AccountWipe::removeFileOrFolder(path);
    };
    const QStringList left = w.run(QStringLiteral("acc1"), false);
    EXPECT_EQ(left, QStringList{"данные синхронизации"});
    EXPECT_EQ(AccountWipe::leftNotice(left), QStringLiteral("Не всё стёрто на устройстве: данные синхронизации"));
    // The other steps still ran.
    EXPECT_FALSE(QFileInfo::exists(supportDir + "/diag.log"));
    EXPECT_FALSE(settings.contains("chatKeyPins"));
    EXPECT_FALSE(keyFor("acc1"));
}

TEST_F(AccountWipeTest, TheSealedChatCacheAndTheRunsChatStateGo)
{
    ASSERT_TRUE(QDir().mkpath(ChatCache::folder()));
    test::writeFile(ChatCache::folder() + "/0206a5027d5219dc6dc8701821bee8c1.bin", "sealed");
    cloud::ChatMessage m;
    m.id = "1";
    ChatCache::shared()->saveCachedMessages("r", {m});
    ChatKeyDirectory::shared()->allowPlain("r");
    ChatRoomsSnapshot::shared()->set(cloud::ChatRoomList{{}, {}, "acc1"});

    wipe().run(QStringLiteral("acc1"), false);
    EXPECT_FALSE(QFileInfo::exists(ChatCache::folder()));
    EXPECT_FALSE(ChatCache::shared()->peekCachedMessages("r"));
    EXPECT_FALSE(ChatKeyDirectory::shared()->plainAllowed("r"));
    EXPECT_FALSE(chatRoomsSnapshot());
}

} // namespace
} // namespace dunmar
