#include "chat/ChatRecordDrag.h"
#include "chat/ChatRecordLook.h"
#include "chat/ChatRecordRules.h"
#include "chat/HaloMeter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dunmar;
using namespace dunmar::chatrecord;

TEST(RecordTimerText, MinutesSecondsAndTruncatedHundredths)
{
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "0:00,00"},       {7.426, "0:07,42"},  {75.456, "1:15,45"}, {59.999, "0:59,99"},
        {60, "1:00,00"},      {-3, "0:00,00"},     {3600, "60:00,00"},  {4500, "75:00,00"},
        {0.009, "0:00,00"},   {600.5, "10:00,50"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00,00"},
        {std::numeric_limits<double>::infinity(), "0:00,00"},
        {-std::numeric_limits<double>::infinity(), "0:00,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recordTimerText(c.seconds, QLatin1Char(',')), QString::fromUtf8(c.text)) << c.seconds;
    EXPECT_EQ(recordTimerText(7.426, QLatin1Char('.')), QStringLiteral("0:07.42"));
}

TEST(TrailingControl, ADraftWinsAndTextShowsSendOnlyWhileNothingRecords)
{
    const struct {
        bool paused, text, recording;
        TrailingControl control;
    } cases[] = {
        {false, false, false, TrailingControl::Record},
        {false, true, false, TrailingControl::Send},
        {false, true, true, TrailingControl::Record},
        {false, false, true, TrailingControl::Record},
        {true, true, true, TrailingControl::VoiceDraft},
        {true, false, false, TrailingControl::VoiceDraft},
        {true, true, false, TrailingControl::VoiceDraft},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trailingControl(c.paused, c.text, c.recording), c.control)
            << c.paused << c.text << c.recording;
}

TEST(ChatRecordDragFollow, HalfTheFingerOnlyLeftAndUpAndNothingOnceLocked)
{
    const struct {
        double x, y;
        bool locked;
        double dx, dy;
    } cases[] = {
        {0, 0, false, 0, 0},        {-300, 0, false, -55, 0},   {-40, -20, false, -20, -10},
        {30, 40, false, 0, 0},      {0, -200, false, 0, -35},   {-110, -70, false, -55, -35},
        {-300, -200, true, 0, 0},   {-20, 10, false, -10, 0},
    };
    for (const auto &c : cases) {
        ChatRecordDrag drag;
        drag.setX(c.x);
        drag.setY(c.y);
        const QPointF f = drag.follow(c.locked);
        EXPECT_DOUBLE_EQ(f.x(), c.dx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(f.y(), c.dy) << c.x << "," << c.y;
    }
}

TEST(ChatRecordDragFollow, TheSameValueTwiceNotifiesOnce)
{
    ChatRecordDrag drag;
    QSignalSpy xs(&drag, &ChatRecordDrag::xChanged);
    QSignalSpy ys(&drag, &ChatRecordDrag::yChanged);
    drag.setX(-12);
    drag.setX(-12);
    drag.setY(0);
    EXPECT_EQ(xs.count(), 1);
    EXPECT_EQ(ys.count(), 0);
}

TEST(HaloMeterStep, RisesAndFallsOnRealTimeWithinTheFrameCap)
{
    // value + (t - value)(1 - e^(-rate dt)); rate 16 rising, 5 falling; dt in [0, 0.1].
    const struct {
        double start; // reached by one rising step of 0.1 s towards 1, or 0
        double dt, level, value;
    } cases[] = {
        {0, 1.0 / 60, 1, 0.2340716616},
        {0, 0.1, 1, 0.7981034820},
        {0, 2.0, 1, 0.7981034820},  // a stalled frame counts 0.1 s
        {0, -0.5, 1, 0},            // a clock step back changes nothing
        {0, 1.0 / 60, 3, 0.2340716616},  // clamped to 1
        {0, 0.1, -2, 0},            // clamped to 0
        {0.7981034820, 0.05, 0, 0.6215636168},
        {0.7981034820, 0, 0, 0.7981034820},
    };
    for (const auto &c : cases) {
        HaloMeter meter;
        if (c.start > 0)
            meter.step(0.1, 1);
        ASSERT_NEAR(meter.value(), c.start, 1e-9);
        EXPECT_NEAR(meter.step(c.dt, c.level), c.value, 1e-9) << c.dt << " " << c.level;
        EXPECT_NEAR(meter.value(), c.value, 1e-9);
    }
}

TEST(HaloMeterStep, TheSameTimeSmoothsTheSameAtAnyFrameRate)
{
    HaloMeter at60, at120;
    at60.step(1.0 / 60, 0.8);
    at120.step(1.0 / 120, 0.8);
    at120.step(1.0 / 120, 0.8);
    EXPECT_NEAR(at60.value(), at120.value(), 1e-12);
    EXPECT_NEAR(at60.value(), 0.8 * 0.2340716616, 1e-9);
}

TEST(HaloMeterStep, OnTheClockTheFirstFrameIsASixtiethAndAStepBackKeepsTheValue)
{
    HaloMeter meter;
    EXPECT_NEAR(meter.stepAt(1000, 1), 0.2340716616, 1e-9);
    EXPECT_NEAR(meter.stepAt(999, 1), 0.2340716616, 1e-9);
    EXPECT_EQ(meter.last(), 999);
    EXPECT_NEAR(meter.stepAt(999.05, 1), 0.6558462131, 1e-9);

    HaloMeter stalled;
    stalled.stepAt(1000, 1);
    EXPECT_NEAR(stalled.stepAt(1002, 1), 0.8453617355, 1e-9);

    stalled.reset();
    EXPECT_EQ(stalled.value(), 0);
    EXPECT_NEAR(stalled.stepAt(5000, 1), 0.2340716616, 1e-9);
}

TEST(LockShape, TheCapsuleFillsFadesAndSpringsToThePauseButton)
{
    const struct {
        double x, y;
        bool locked;
        double progress, width, height, opacity, cx, cy;
    } cases[] = {
        {0, 0, false, 0, 40, 76, 1, -16, -90},
        {0, -35, false, 0.5, 40, 62, 1, -16, -100.5},
        {0, -70, false, 1, 40, 48, 1, -16, -111},
        {0, -200, false, 1, 40, 48, 1, -16, -111},
        {0, 40, false, 0, 40, 76, 1, -16, -90},
        {-300, 0, false, 0, 40, 76, 0, -71, -90},
        {-38.5, 0, false, 0, 40, 76, 0.5, -35.25, -90},
        {30, 0, false, 0, 40, 76, 1, -16, -90},
        {-300, -200, true, 1, 44, 44, 1, -16, -74},
        {50, 50, true, 1, 44, 44, 1, -16, -74},
    };
    for (const auto &c : cases) {
        const LockShape s = lockShape(c.x, c.y, c.locked);
        EXPECT_DOUBLE_EQ(s.progress, c.progress) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(s.width, c.width) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(s.height, c.height) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(s.opacity, c.opacity) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(s.centre.x(), c.cx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(s.centre.y(), c.cy) << c.x << "," << c.y;
    }
}

TEST(LockShape, GlyphsAndNames)
{
    EXPECT_EQ(lockGlyph(0, false, false), QStringLiteral("lock.open.fill"));
    EXPECT_EQ(lockGlyph(0.85, false, false), QStringLiteral("lock.open.fill"));
    EXPECT_EQ(lockGlyph(0.851, false, false), QStringLiteral("lock.fill"));
    EXPECT_EQ(lockGlyph(1, true, false), QStringLiteral("pause.fill"));
    EXPECT_EQ(lockGlyph(1, true, true), QStringLiteral("record.circle"));
    EXPECT_EQ(lockAccessibleName(false, false), QStringLiteral("Вверх — запись без пальца"));
    EXPECT_EQ(lockAccessibleName(true, false), QStringLiteral("Пауза"));
    EXPECT_EQ(lockAccessibleName(true, true), QStringLiteral("Дописать"));
}

TEST(LockShape, TheChevronBobsOnceEveryOnePointTwoSeconds)
{
    EXPECT_NEAR(chevronOffset(0, false), 0, 1e-12);
    EXPECT_NEAR(chevronOffset(0.3, false), -2.5, 1e-12);
    EXPECT_NEAR(chevronOffset(0.9, false), 2.5, 1e-12);
    EXPECT_NEAR(chevronOffset(1.2, false), 0, 1e-12);
    EXPECT_EQ(chevronOffset(0.3, true), 0);
}

TEST(CancelHint, SlidesSlowerThanTheFingerAndNeverFadesBelowAFifth)
{
    const struct {
        double x, shift, opacity;
    } cases[] = {{-300, -180, 0.2}, {-60, -36, 0.5}, {-96, -57.6, 0.2}, {0, 0, 1}, {50, 0, 1}};
    for (const auto &c : cases) {
        const HintShape h = cancelHint(c.x);
        EXPECT_NEAR(h.shift, c.shift, 1e-12) << c.x;
        EXPECT_NEAR(h.opacity, c.opacity, 1e-12) << c.x;
    }
}

TEST(Halo, PullGlyphAndEntry)
{
    EXPECT_DOUBLE_EQ(haloPull(-35, false), 0.5);
    EXPECT_DOUBLE_EQ(haloGlyphScale(haloPull(-35, false)), 0.94);
    EXPECT_DOUBLE_EQ(haloPull(40, false), 0);
    EXPECT_DOUBLE_EQ(haloPull(0, true), 1);

    const struct {
        double p, scale, shift, opacity;
    } cases[] = {{0, 0.42, 16, 0}, {0.5, 0.71, 8, 0.8}, {0.625, 0.7825, 6, 1}, {1, 1, 0, 1}};
    for (const auto &c : cases) {
        const HaloEntry e = haloEntry(c.p);
        EXPECT_NEAR(e.scale, c.scale, 1e-12) << c.p;
        EXPECT_NEAR(e.shift, c.shift, 1e-12) << c.p;
        EXPECT_NEAR(e.opacity, c.opacity, 1e-12) << c.p;
    }
}

TEST(Halo, StillBlobsAreCirclesWhoseRadiusFollowsTheLevel)
{
    const QSizeF canvas(102, 102);
    const struct {
        int blob;
        double level, radius;
    } cases[] = {{0, 0, 40}, {1, 0, 38.5}, {0, 1, 46}, {1, 1, 42}, {0, 0.5, 43}};
    for (const auto &c : cases) {
        for (double t : {0.0, 3.7}) {
            const BlobPoints points = blobPoints(c.blob, canvas, t, c.level, true);
            for (const QPointF &p : points)
                EXPECT_NEAR(std::hypot(p.x() - 51, p.y() - 51), c.radius, 1e-9) << c.blob << " " << c.level;
        }
    }
    // At t = 0 the first point lies to the right and the third below.
    const BlobPoints inner = blobPoints(1, canvas, 0, 0, true);
    EXPECT_NEAR(inner[0].x(), 89.5, 1e-9);
    EXPECT_NEAR(inner[2].y(), 89.5, 1e-9);
    EXPECT_NEAR(inner[2].x(), 51, 1e-9);
}

TEST(Halo, MovingBlobsBreatheAroundTheirBase)
{
    // Blob 1, point 0 at t = 0, level 0: r = 40 + 0.6 sin 0.3 + 0.4 sin 0.6.
    const BlobPoints outer = blobPoints(0, QSizeF(102, 102), 0, 0, false);
    EXPECT_NEAR(outer[0].x(), 51 + 40.4031691134, 1e-9);
    EXPECT_NEAR(outer[0].y(), 51, 1e-9);
    EXPECT_NEAR(blobOpacity(0, 0), 0.14, 1e-12);
    EXPECT_NEAR(blobOpacity(0, 1), 0.24, 1e-12);
    EXPECT_NEAR(blobOpacity(1, 0.7), 0.3, 1e-12);
}

TEST(Halo, TheOutlineIsAClosedCatmullRomCurve)
{
    const QString d = closedCurvePath(blobPoints(0, QSizeF(102, 102), 0, 0, true));
    // p0 = (91, 51), p1 = (79.28, 79.28), p2 = (51, 91), p7 = (79.28, 22.72):
    // c1 = p0 + (p1 - p7) / 6, c2 = p1 - (p2 - p0) / 6.
    EXPECT_TRUE(d.startsWith(QStringLiteral("M 91.00 51.00 C 91.00 60.43 85.95 72.62 79.28 79.28 C "))) << d.toStdString();
    EXPECT_EQ(d.count(QStringLiteral(" C ")), 8);
    EXPECT_TRUE(d.endsWith(QStringLiteral(" 91.00 51.00 Z"))) << d.toStdString();
}

TEST(LockShape, TheCapsuleOutline)
{
    EXPECT_EQ(capsulePath(40, 76), QStringLiteral("M 0 20.00 A 20.00 20.00 0 0 1 40.00 20.00 L 40.00 56.00 "
                                                  "A 20.00 20.00 0 0 1 0 56.00 Z"));
    EXPECT_EQ(capsulePath(60, 20), QStringLiteral("M 10.00 0 L 50.00 0 A 10.00 10.00 0 0 1 50.00 20.00 "
                                                  "L 10.00 20.00 A 10.00 10.00 0 0 1 10.00 0 Z"));
}

TEST(RecordingDot, PulsesWithTheClocksWholeSeconds)
{
    const struct {
        double seconds;
        bool live, reduce, ring;
        double ringScale, ringOpacity, dot;
    } cases[] = {
        {1000.25, false, false, false, 1, 0, 0.4},
        {1000.25, true, true, false, 1, 0, 1},
        {1000.0, true, false, true, 0.4, 1, 1},
        {1000.5, true, false, true, 0.7, 0.5, 0.2},
        {1000.25, true, false, true, 0.55, 0.75, 0.6},
    };
    for (const auto &c : cases) {
        const DotPulse d = dotPulse(c.seconds, c.live, c.reduce);
        EXPECT_EQ(d.ring, c.ring) << c.seconds;
        if (c.ring) {
            EXPECT_NEAR(d.ringScale, c.ringScale, 1e-9) << c.seconds;
            EXPECT_NEAR(d.ringOpacity, c.ringOpacity, 1e-9) << c.seconds;
        }
        EXPECT_NEAR(d.dotOpacity, c.dot, 1e-9) << c.seconds;
    }
    // Just before the next second the ring is almost 20 points and almost gone.
    const DotPulse late = dotPulse(1000.999, true, false);
    EXPECT_NEAR(late.ringScale * 20, 20, 0.02);
    EXPECT_NEAR(late.ringOpacity, 0, 0.002);
}

TEST(RecordButton, SymbolAndNameFollowTheMode)
{
    EXPECT_EQ(recordModeSymbol(QStringLiteral("voice")), QStringLiteral("mic.fill"));
    EXPECT_EQ(recordModeSymbol(QStringLiteral("circle")), QStringLiteral("video.fill"));
    EXPECT_EQ(recordModeSymbol(QStringLiteral("other")), QStringLiteral("mic.fill"));
    EXPECT_EQ(recordButtonName(QStringLiteral("voice"), false), QStringLiteral("Голосовое: держите, чтобы записать"));
    EXPECT_EQ(recordButtonName(QStringLiteral("circle"), false), QStringLiteral("Кружок: держите, чтобы записать"));
    EXPECT_EQ(recordButtonName(QStringLiteral("circle"), true), QStringLiteral("Отправить"));
}

TEST(RecordTooltip, TheArrowHangsBelowTheBubbleAtItsInset)
{
    const auto arrow = tooltipArrow(QSizeF(200, 40), 27);
    EXPECT_EQ(arrow[0], QPointF(165, 40));
    EXPECT_EQ(arrow[1], QPointF(181, 40));
    EXPECT_EQ(arrow[2], QPointF(173, 48));
    // An inset of 8 puts the arrow flush with the trailing edge.
    const auto flush = tooltipArrow(QSizeF(200, 40), 8);
    EXPECT_EQ(flush[1], QPointF(200, 40));
    EXPECT_EQ(recordHintBottomMargin(false), 72);
    EXPECT_EQ(recordHintBottomMargin(true), 120);
}

TEST(RecordLook, BothLooksHoldTheirColours)
{
    const struct {
        const char *role;
        QRgb usual, plain;
    } cases[] = {
        {"text", qRgb(233, 233, 237), qRgb(232, 236, 243)},
        {"muted", qRgb(147, 151, 171), qRgb(134, 145, 166)},
        {"surface", qRgb(27, 29, 41), qRgb(20, 27, 42)},
        {"border", qRgb(63, 66, 77), qRgb(52, 64, 90)},
        {"accent", qRgb(181, 171, 252), qRgb(136, 168, 236)},
        {"accentMid", qRgb(145, 132, 217), qRgb(92, 134, 216)},
        {"accentDeep", qRgb(121, 108, 191), qRgb(67, 109, 192)},
        {"recordRed", qRgb(217, 122, 108), qRgb(217, 112, 95)},
        {"inkOnAccent", qRgb(22, 24, 38), qRgb(255, 255, 255)},
        {"recordIcon", qRgb(210, 206, 253), qRgb(185, 204, 244)},
        {"recordDisc", qRgb(43, 39, 65), qRgb(24, 36, 65)},
        {"recordDiscPressed", qRgb(66, 58, 106), qRgb(34, 50, 90)},
    };
    ChatRecordLook usual(false), plain(true);
    for (const auto &c : cases) {
        EXPECT_EQ(usual.property(c.role).value<QColor>().rgb(), c.usual) << c.role;
        EXPECT_EQ(plain.property(c.role).value<QColor>().rgb(), c.plain) << c.role;
    }
}
