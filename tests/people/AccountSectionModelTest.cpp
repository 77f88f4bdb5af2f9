#include "people/AccountSectionModel.h"

#include "CloudTestSupport.h"
#include "kit/Navigation.h"
#include "cloud/DataVault.h"
#include "tasks/TaskStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QSignalSpy>

namespace dunmar {
namespace {

class AccountSectionModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        const QDir root(home.path());
        supportDir = root.filePath("support");
        QDir().mkpath(supportDir + "/sync");
        test::writeFile(supportDir + "/sync/base.json", "{}");
        tasks = std::make_unique<TaskStore>(root.filePath("tasks"));
        TaskItem task;
        task.title = "Позвонить";
        tasks->add({task});
        AccountWipe wipe;
        wipe.vault = &vault;
        wipe.settings = settings();
        wipe.cacheDir = root.filePath("cache");
        wipe.supportDir = supportDir;
        section.setWipe(wipe);
        section.setCloud(cloud.get());
        section.setNav(&nav);
        section.setTasks(tasks.get());
    }
    void removeAndWait(bool wipeDevice)
    {
        settle(section.removeNow(wipeDevice));
        EXPECT_FALSE(section.deleting());
    }

    MemoryKeychain vaultKeys;
    DataVault vault{settings(), &vaultKeys};
    std::unique_ptr<TaskStore> tasks;
    QString supportDir;
    Navigation nav;
    AccountSectionModel section;
};

TEST_F(AccountSectionModelTest, EraseRemovesTheCloudAccountAndKeepsTheDeviceRecords)
{
    EXPECT_FALSE(section.hasAccount());
    EXPECT_EQ(section.signInLine(), QStringLiteral("Войдите, чтобы ничего не потерять"));
    const QString me = registered();
    EXPECT_EQ(section.accountShort(), me.left(8) + QStringLiteral("…"));
    section.copyAccount();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), me);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Номер счёта скопирован"));
    settings()->setValue("chatKeyPins", QVariantMap{{"x", "y"}});
    settings()->setValue("myName", "Иван");

    QSignalSpy removed(&section, &AccountSectionModel::removed);
    removeAndWait(true); // a device account: erase; its flag is passed as the dialog passes it
    EXPECT_EQ(backend.count(QStringLiteral("deleteAccount")), 1);
    EXPECT_EQ(backend.accountOf(me), nullptr);
    EXPECT_FALSE(section.hasAccount());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Данные в облаке стёрты"));
    EXPECT_FALSE(settings()->contains("chatKeyPins"));
    EXPECT_EQ(settings()->stringValue("myName"), QStringLiteral("Иван")); // an erase keeps the name
    EXPECT_FALSE(QFileInfo::exists(supportDir + "/sync"));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_FALSE(removed.first().at(0).toBool());
}

TEST_F(AccountSectionModelTest, DeleteClearsTheNameAndWipesTheDeviceWhenAsked)
{
    const QString me = registered();
    backend.accounts[me].profile.insert("signedIn", true);
    settle(cloud->refreshAccount());
    ASSERT_TRUE(section.signedIn());
    EXPECT_EQ(section.signInLine(), QStringLiteral("Один счёт на всех устройствах"));
    EXPECT_TRUE(section.wipeLocal());
    EXPECT_EQ(section.deleteMessage(), QStringLiteral("Это нельзя отменить. Задачи, заметки и совещания на этом устройстве тоже удалятся."));
    section.setWipeLocal(false);
    EXPECT_EQ(section.deleteMessage(), QStringLiteral("Это нельзя отменить. Записи, задачи и планы на этом устройстве останутся."));
    settings()->setValue("myName", "Иван");

    removeAndWait(section.wipeLocal());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Аккаунт удалён"));
    EXPECT_EQ(settings()->stringValue("myName"), QString());
    EXPECT_EQ(tasks->tasks().size(), 1);

    // Again with the switch on: a new account, then its tasks go too.
    const QString second = registered();
    backend.accounts[second].profile.insert("signedIn", true);
    settle(cloud->refreshAccount());
    removeAndWait(true);
    EXPECT_TRUE(tasks->tasks().isEmpty());
}

TEST_F(AccountSectionModelTest, AFailedRequestWipesNothing)
{
    const QString me = registered();
    settings()->setValue("chatKeyPins", QVariantMap{{"x", "y"}});
    backend.failNext(500, 3);
    removeAndWait(true);
    EXPECT_EQ(section.hasAccount(), true);
    EXPECT_NE(backend.accountOf(me), nullptr);
    EXPECT_TRUE(settings()->contains("chatKeyPins"));
    EXPECT_EQ(tasks->tasks().size(), 1);
    EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(nav.notice().text, cloud->lastErrorText());
    EXPECT_FALSE(nav.notice().text.isEmpty());
}

} // namespace
} // namespace dunmar
