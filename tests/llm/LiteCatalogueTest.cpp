#include "llm/LiteCatalogue.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace dunmar;
using V = LiteVariant;

TEST(LiteCatalogue, TableAndRawValues)
{
    EXPECT_EQ(lite::allVariants().size(), 5);
    EXPECT_EQ(lite::rawValue(V::Qwen14), "mac14");
    EXPECT_EQ(lite::fromRaw("qwen8"), V::Qwen8);
    EXPECT_EQ(lite::fromRaw("Mac14"), std::nullopt);
    EXPECT_EQ(lite::repository(V::Qwen30), "mlx-community/Qwen3-30B-A3B-4bit");
    EXPECT_EQ(lite::info(V::Yandex).minMemoryGiB, 11);
    EXPECT_EQ(lite::info(V::Qwen14).needBytes, 9568000000);
    EXPECT_EQ(lite::title(V::Qwen8), "Qwen3 8B");
    EXPECT_EQ(lite::offered(true), (QList<V>{V::Qwen14, V::Qwen30}));
    EXPECT_EQ(lite::offered(false), (QList<V>{V::Qwen14, V::Qwen30, V::Yandex}));
}

TEST(LiteCatalogue, MemoryRule)
{
    EXPECT_DOUBLE_EQ(lite::parseMemTotalGiB("MemTotal:       16777216 kB\nMemFree: 1 kB\n"), 16.0);
    EXPECT_DOUBLE_EQ(lite::parseMemTotalGiB("MemFree: 1 kB\n"), 0);
    EXPECT_DOUBLE_EQ(lite::parseMemTotalGiB("MemTotal: lots kB\n"), 0);
    EXPECT_GT(lite::physicalMemoryGiB(), 0);

    struct Case { double memory; bool english; V expected; };
    const Case cases[] = {
        {16, false, V::Qwen14}, {8, false, V::Yandex}, {8, true, V::Qwen14},
        {30.9, false, V::Qwen14}, {31, false, V::Qwen30}, {64, true, V::Qwen14}, {14.99, false, V::Yandex},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lite::defaultVariant(c.english, c.memory), c.expected) << c.memory;

    for (V v : {V::Yandex, V::Qwen8, V::Compact, V::Qwen14})
        EXPECT_TRUE(lite::fits(v, 16));
    EXPECT_FALSE(lite::fits(V::Qwen30, 16));
    EXPECT_FALSE(lite::fits(V::Yandex, 8));
}

TEST(LiteCatalogue, RestoreRule)
{
    test::ScopedHome home;
    SettingsSuite settings("t", home.path() + "/t.json");
    struct Case { const char *stored; bool english; V expected; };
    const Case cases[] = {
        {nullptr, false, V::Qwen14}, {"compact", false, V::Qwen14}, {"qwen8", false, V::Qwen14},
        {"yandex", true, V::Qwen14}, {"yandex", false, V::Yandex}, {"mac30", false, V::Qwen30}, {"bogus", false, V::Qwen14},
    };
    for (const Case &c : cases) {
        if (c.stored)
            settings.setValue("liteVariant", QString::fromLatin1(c.stored));
        else
            settings.remove("liteVariant");
        EXPECT_EQ(lite::restoreVariant(settings, c.english, 16), c.expected) << (c.stored ? c.stored : "-");
    }
}

TEST(LiteCatalogue, SpaceCheck)
{
    EXPECT_EQ(lite::spaceCheckFailure(V::Qwen8, 0, 2047000000, false),
              QStringLiteral("Не хватает места: нужно 5,3 ГБ, свободно 2,0 ГБ"));
    EXPECT_EQ(lite::spaceCheckFailure(V::Qwen14, 4000000000, 0, false),
              QStringLiteral("Не хватает места: нужно 5,6 ГБ, свободно 0,0 ГБ")); // 5 568 000 000 needed
    EXPECT_TRUE(lite::spaceCheckFailure(V::Qwen14, 0, 9568000000, false).has_value()); // equal fails
    EXPECT_FALSE(lite::spaceCheckFailure(V::Qwen14, 0, 9568000001, false).has_value());
}

TEST(LiteCatalogue, DownloadedOnlyWithEveryListedFileAtItsSize)
{
    test::ScopedHome home;
    SettingsSuite settings("t", home.path() + "/t.json");
    const QString folder = lite::folder(V::Qwen14);
    EXPECT_TRUE(folder.startsWith(home.path()));
    EXPECT_TRUE(folder.endsWith("/lite/models/mlx-community/Qwen3-14B-4bit"));
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    test::writeFile(folder + "/config.json", "{}");
    test::writeFile(folder + "/sub/w.safetensors", "12345");

    settings.setValue("liteComplete-mac14", true);
    EXPECT_FALSE(lite::isDownloaded(V::Qwen14, settings)); // no list
    settings.setValue("liteFiles-mac14", QVariantMap{});
    EXPECT_FALSE(lite::isDownloaded(V::Qwen14, settings)); // empty list
    settings.setValue("liteFiles-mac14", QVariantMap{{"config.json", 2}, {"sub/w.safetensors", 6}});
    EXPECT_FALSE(lite::isDownloaded(V::Qwen14, settings)); // one byte short
    settings.setValue("liteFiles-mac14", QVariantMap{{"config.json", 2}, {"sub/w.safetensors", 5}});
    EXPECT_TRUE(lite::isDownloaded(V::Qwen14, settings));
    EXPECT_EQ(lite::bytesOnDisk(V::Qwen14), 7);
    settings.setValue("liteFiles-mac14", QVariantMap{{"config.json", 2}, {"../../escape", 0}});
    EXPECT_FALSE(lite::filesComplete(V::Qwen14, settings));
    settings.setValue("liteFiles-mac14", QVariantMap{{"config.json", 2}, {"sub/w.safetensors", 5}});
    settings.setValue("liteComplete-mac14", false);
    EXPECT_FALSE(lite::isDownloaded(V::Qwen14, settings));
    settings.setValue("liteComplete-mac14", true);
    QFile::remove(folder + "/config.json");
    settings.setValue("liteFiles-mac14", QVariantMap{{"sub/w.safetensors", 5}});
    EXPECT_FALSE(lite::isDownloaded(V::Qwen14, settings)); // no config.json
}
