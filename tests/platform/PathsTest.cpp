#include "platform/Paths.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(Paths, DunmarHomeHoldsDataAndCache)
{
    test::ScopedHome home;
    EXPECT_EQ(Paths::supportDir(), QDir(home.path()).filePath("data/Dunmar"));
    EXPECT_EQ(Paths::cacheDir(), QDir(home.path()).filePath("cache/Dunmar"));
    EXPECT_TRUE(Paths::inboxDir().startsWith(Paths::supportDir()));
    EXPECT_TRUE(Paths::inboxDir().endsWith("/Inbox"));
}

TEST(Paths, ScratchIsPrivate)
{
    test::ScopedHome home;
    const QString file = Paths::createScratchFile("voice-", ".wav");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("voice-"));
    EXPECT_EQ(test::fileMode(Paths::scratchDir()), 0700);
    EXPECT_EQ(test::fileMode(file), 0600);
    EXPECT_NE(Paths::createScratchFile("voice-", ".wav"), file);
}

TEST(Paths, NamesFromOutsideStayInsideTheirFolder)
{
    struct Case {
        const char *name;
        bool accepted;
    } cases[] = {
        {"a.json", true}, {"..", false}, {".", false}, {"", false}, {"../x", false},
        {"a/b", false},   {"/etc/passwd", false}, {"..hidden", true}, {"a\\b", false},
    };
    for (const auto &c : cases) {
        const QString joined = Paths::safeChild("/srv/box", QString::fromUtf8(c.name));
        EXPECT_EQ(!joined.isEmpty(), c.accepted) << c.name;
        if (c.accepted)
            EXPECT_TRUE(joined.startsWith("/srv/box/")) << c.name;
    }
}
