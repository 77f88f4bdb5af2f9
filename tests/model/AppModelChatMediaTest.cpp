// The app model sweeps the attachment cache at creation and on every
// activation, and purges the opened copies when the account changes.
#include "model/AppModel.h"

#include "backend/TestBackend.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatAttachmentFiles.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class AppModelChatMedia : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        standard.setValue("onboarded", true);
        standard.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
    }
    // The stored and the opened copy of a key, modified that long ago.
    QStringList copies(const QString &key, qint64 ageSeconds)
    {
        const QStringList paths{*chatfiles::storedCopyPath(key), *chatfiles::openedCopyPath(key, QStringLiteral("a.jpg"))};
        Paths::ensureDir(DunmarCloud::filesDir(), true);
        for (const QString &path : paths) {
            writeFile(path, "x");
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.setFileTime(clock->now().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        }
        return paths;
    }
    static bool exists(const QString &path) { return QFileInfo::exists(path); }

    ScopedHome home;
    ScopedVirtualClock clock;
    TestBackend backend;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
};

const qint64 twoDays = 2 * 86400;

} // namespace

TEST_F(AppModelChatMedia, CreationAndEveryActivationSweepOldOpenedCopies)
{
    const QStringList atStart = copies(QStringLiteral("chat/r/1/e2e.bin"), twoDays);
    const QStringList fresh = copies(QStringLiteral("chat/r/2/e2e.bin"), 3600);
    AppModel model(&standard, &group);
    ASSERT_TRUE(waitFor([&] { return !exists(atStart[1]); }));
    EXPECT_TRUE(exists(atStart[0])) << "a stored copy stays";

    const QStringList first = copies(QStringLiteral("chat/r/3/e2e.bin"), twoDays);
    model.sceneBecameActive(false);
    ASSERT_TRUE(waitFor([&] { return !exists(first[1]); }));
    const QStringList second = copies(QStringLiteral("chat/r/4/e2e.bin"), twoDays);
    model.sceneBecameActive(false); // not due for the refresh, swept all the same
    ASSERT_TRUE(waitFor([&] { return !exists(second[1]); }));
    EXPECT_TRUE(exists(first[0]));
    EXPECT_TRUE(exists(second[0]));
    EXPECT_TRUE(exists(fresh[1]));
}

TEST_F(AppModelChatMedia, AnotherAccountPurgesEveryOpenedCopy)
{
    AppModel model(&standard, &group);
    model.cloud()->setSslConfiguration(backend.clientConfiguration());
    const QStringList fresh = copies(QStringLiteral("chat/r/5/e2e.bin"), 0);
    bool registered = false;
    QCoro::connect(model.cloud()->registerDevice(), &model, [&] { registered = true; });
    ASSERT_TRUE(waitFor([&] { return registered; }, 20000));
    ASSERT_TRUE(model.cloud()->account()); // none at the start, then one
    ASSERT_TRUE(waitFor([&] { return !exists(fresh[1]); }));
    EXPECT_TRUE(exists(fresh[0])) << "the sealed blob stays";
}
