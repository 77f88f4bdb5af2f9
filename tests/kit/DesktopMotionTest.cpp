#include "kit/ViewEnvironment.h"
#include "platform/DesktopMotion.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {
// GNOME's setting as its keyfile backend keeps it.
void writeSetting(const QString &config, bool enabled)
{
    QDir().mkpath(config + QStringLiteral("/glib-2.0/settings"));
    QSaveFile file(config + QStringLiteral("/glib-2.0/settings/keyfile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[org/gnome/desktop/interface]\nenable-animations=");
    file.write(enabled ? "true\n" : "false\n");
    ASSERT_TRUE(file.commit());
}
} // namespace

// One process-wide reader: the backend is chosen before its first use.
TEST(DesktopMotion, FollowsTheDesktopsAnimationSettingAndTheViewsFollowIt)
{
    QTemporaryDir config;
    writeSetting(config.path(), false);
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    DesktopMotion *motion = DesktopMotion::shared();
    EXPECT_FALSE(motion->animationsEnabled());
    EXPECT_TRUE(ViewEnvironment::shared()->reduceMotion());

    QSignalSpy changed(motion, &DesktopMotion::animationsEnabledChanged);
    writeSetting(config.path(), true);
    ASSERT_TRUE(test::waitFor([&] { return motion->animationsEnabled(); }, 10'000));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(ViewEnvironment::shared()->reduceMotion());

    writeSetting(config.path(), false);
    ASSERT_TRUE(test::waitFor([&] { return ViewEnvironment::shared()->reduceMotion(); }, 10'000));
    EXPECT_FALSE(motion->animationsEnabled());
}
