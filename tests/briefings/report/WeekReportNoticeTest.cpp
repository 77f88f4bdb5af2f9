#include "briefings/report/WeekReportNotice.h"

#include "platform/Clock.h"
#include "platform/Notifications.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QTimeZone noticeZone("Europe/Moscow");

QDateTime noticeMoment(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), noticeZone);
}

WeekData busyWeek()
{
    WeekData w;
    w.tasks = {0, 0, 1, 0, 0, 0, 0};
    return w;
}

} // namespace

// 18 December 2026 is a Friday.
TEST(WeekReportNotice, FridayAtFiveOfTheWeekThatHoldsNow)
{
    const QDateTime friday = noticeMoment(2026, 12, 18, 17, 0);
    const std::pair<QDateTime, std::optional<QDateTime>> cases[] = {
        {noticeMoment(2026, 12, 18, 16, 59), friday},
        {noticeMoment(2026, 12, 18, 16, 59, 59), friday},
        {noticeMoment(2026, 12, 18, 17, 0), std::nullopt},
        {noticeMoment(2026, 12, 18, 21, 0), std::nullopt},
        {noticeMoment(2026, 12, 14, 0, 0), friday},  // Monday 00:00
        {noticeMoment(2026, 12, 16, 10, 0), friday}, // Wednesday
        {noticeMoment(2026, 12, 19, 9, 0), std::nullopt},  // Saturday
        {noticeMoment(2026, 12, 20, 23, 59), std::nullopt}, // Sunday
        {noticeMoment(2026, 12, 21, 0, 0), noticeMoment(2026, 12, 25, 17, 0)}, // the next Monday
    };
    for (const auto &[now, fire] : cases)
        EXPECT_EQ(WeekReportNotice::fireMoment(now, noticeZone), fire) << now.toString(Qt::ISODate).toStdString();
}

TEST(WeekReportNotice, OneRequestForABusyWeekBeforeFive)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(noticeZone);
    RecordingNotificationCenter center;
    NotificationRequest other;
    other.identifier = QStringLiteral("dunmar.morning-brief.morning.0");
    center.add(other);

    scheduleWeekReportNotice(center, noticeMoment(2026, 12, 18, 16, 59), true, busyWeek);
    const QList<NotificationRequest> pending = center.pending();
    ASSERT_EQ(pending.size(), 2);
    const NotificationRequest &r = pending.last();
    EXPECT_EQ(r.identifier, QStringLiteral("dunmar.week-report"));
    EXPECT_EQ(r.title, QStringLiteral("Отчёт недели готов"));
    EXPECT_EQ(r.body, QStringLiteral("Что сделано, что сползло, кто из команды сдал вовремя — и три шага на следующую неделю"));
    EXPECT_EQ(r.fireDate, noticeMoment(2026, 12, 18, 17, 0));
    EXPECT_EQ(r.userInfo, (QVariantMap{{"open", "weekReport"}}));
    EXPECT_TRUE(r.sound);

    // Laid out again: still one.
    scheduleWeekReportNotice(center, noticeMoment(2026, 12, 18, 16, 59, 30), true, busyWeek);
    EXPECT_EQ(center.pending().size(), 2);
}

TEST(WeekReportNotice, EachStopLeavesNoneWaiting)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(noticeZone);
    struct Case {
        const char *what;
        QDateTime now;
        bool enabled;
        bool active;
        int builds; // how often the week is built
    };
    const Case cases[] = {
        {"switched off", noticeMoment(2026, 12, 16, 10, 0), false, true, 0},
        {"at five", noticeMoment(2026, 12, 18, 17, 0), true, true, 0},
        {"on Saturday", noticeMoment(2026, 12, 19, 12, 0), true, true, 0},
        {"a quiet week", noticeMoment(2026, 12, 16, 10, 0), true, false, 1},
    };
    for (const Case &c : cases) {
        RecordingNotificationCenter center;
        center.add(WeekReportNotice::request(noticeMoment(2026, 12, 18, 17, 0))); // from an earlier run
        int builds = 0;
        scheduleWeekReportNotice(center, c.now, c.enabled, [&] {
            ++builds;
            return c.active ? busyWeek() : WeekData();
        });
        EXPECT_TRUE(center.pending().isEmpty()) << c.what;
        EXPECT_EQ(builds, c.builds) << c.what;
    }
}

// A done day alone is activity.
TEST(WeekReportNotice, ADoneDayAloneCounts)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(noticeZone);
    RecordingNotificationCenter center;
    WeekData w;
    w.active[1] = true;
    scheduleWeekReportNotice(center, noticeMoment(2026, 12, 16, 10, 0), true, [&] { return w; });
    EXPECT_EQ(center.pending().size(), 1);
}

// A locale whose weeks start on Sunday: the week still starts on Monday, so
// on Sunday the Friday of the week has passed.
TEST(WeekReportNotice, ASundayFirstLocaleKeepsMondayWeeks)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(WeekReportNotice::fireMoment(noticeMoment(2026, 12, 20, 9, 0), noticeZone), std::nullopt);
    EXPECT_EQ(WeekReportNotice::fireMoment(noticeMoment(2026, 12, 15, 9, 0), noticeZone), noticeMoment(2026, 12, 18, 17, 0));
    QLocale::setDefault(before);
}
