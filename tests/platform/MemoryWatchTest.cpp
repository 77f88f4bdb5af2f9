#include "platform/MemoryWatch.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(MemoryWatch, ParsesMemAvailable)
{
    const QByteArray sample = "MemTotal:       24576000 kB\nMemFree:         1000 kB\nMemAvailable:    181234 kB\n";
    EXPECT_EQ(MemoryWatch::parseAvailableKiB(sample), 181234);
    EXPECT_FALSE(MemoryWatch::parseAvailableKiB("MemTotal: 5 kB\n").has_value());
}

TEST(MemoryWatch, WarnsOnceForEachFallBelowTheThreshold)
{
    MemoryWatch watch(nullptr, 1000, 1'000'000);
    int warnings = 0;
    QObject::connect(&watch, &MemoryWatch::low, [&] { ++warnings; });
    for (qint64 reading : {5000, 900, 800, 700, 1200, 999})
        watch.observe(reading);
    EXPECT_EQ(warnings, 2);
}
