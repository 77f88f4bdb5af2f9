// The codec on several threads at once in a process that has not yet looked
// up a zone: libical fills its table of zones on that first look.
#include "platform/events/ICalCodec.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using namespace dunmar::events;

namespace {

constexpr int threadCount = 16;

// Each thread writes a reminder due in Moscow time, all starting together;
// exits 0 when every file names the zone and its definition.
[[noreturn]] void encodeTogether()
{
    const QTimeZone moscow("Europe/Moscow");
    const QDateTime now(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    std::latch start(threadCount);
    std::vector<QByteArray> written(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            Reminder r;
            r.id = QStringLiteral("R%1").arg(i);
            r.title = QStringLiteral("Позвонить");
            r.due = DueDate{QDate(2026, 12, 17), QTime(10, 0)};
            start.arrive_and_wait();
            written[i] = ical::encode(r, {}, moscow, now);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (const QByteArray &file : written) {
        if (!file.contains("TZID=Europe/Moscow") || !file.contains("BEGIN:VTIMEZONE"))
            std::_Exit(1);
    }
    std::_Exit(0);
}

} // namespace

TEST(ICalZonesThreads, TheFirstLookUpsOfAZoneMayComeFromManyThreads)
{
    // A fresh process each round: the table is filled only once in a process.
    for (int round = 0; round < 200; ++round)
        EXPECT_EXIT(encodeTogether(), ::testing::ExitedWithCode(0), "") << "round " << round;
}
