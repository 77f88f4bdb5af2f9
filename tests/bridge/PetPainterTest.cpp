#include "PetPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using dunmar::bridge::PetLook;
using dunmar::bridge::PetPainter;

namespace {

PetLook lookOf(const char *form)
{
    PetLook l;
    l.form = QString::fromLatin1(form);
    return l;
}

// The body box of a 150 × 120 mascot: width min(0.52 · 120 · a, 0.6 · 150),
// centred, its middle 40 % of the height above the bottom.
TEST(PetPainter, BodyBoxes)
{
    struct Case { const char *form; bool strict; QRectF box; } cases[] = {
        {"capsule", false, {30, 49.5, 90, 45}},     // 2:1, 0.6 · 150 wins
        {"square", false, {43.8, 40.8, 62.4, 62.4}},  // 1:1
        {"round", true, {30, 49.5, 90, 45}},        // strict is wide
    };
    for (const auto &c : cases) {
        PetPainter p;
        p.setState(lookOf(c.form), QStringLiteral("idle"), c.strict);
        const QRectF b = p.box(QSizeF(150, 120)).body;
        EXPECT_NEAR(b.x(), c.box.x(), 1e-9) << c.form;
        EXPECT_NEAR(b.y(), c.box.y(), 1e-9) << c.form;
        EXPECT_NEAR(b.width(), c.box.width(), 1e-9) << c.form;
        EXPECT_NEAR(b.height(), c.box.height(), 1e-9) << c.form;
    }
}

TEST(PetPainter, CustomOutlineSkipsBadCommandsAndStrictIgnoresIt)
{
    PetLook l = lookOf("blob");
    l.path = QVector<QVector<double>> {{0, 0, 0}, {7, 1, 1}, {1}, {1, 1, 0}, {1, 1, 1}, {4}};
    PetPainter p;
    p.setState(l, QStringLiteral("idle"), false);
    const auto box = p.box(QSizeF(150, 120));
    const QPainterPath path = p.outline(box);
    // move, two lines, close: the unknown command and the short line are skipped.
    EXPECT_EQ(path.elementCount(), 4);
    EXPECT_EQ(path.elementAt(1).x, box.body.right());
    EXPECT_EQ(path.elementAt(1).y, box.body.top());

    l.path = QVector<QVector<double>> {};
    p.setState(l, QStringLiteral("idle"), false);
    EXPECT_TRUE(p.outline(p.box(QSizeF(150, 120))).isEmpty());

    p.setState(l, QStringLiteral("idle"), true);
    EXPECT_FALSE(p.outline(p.box(QSizeF(150, 120))).isEmpty());
}

TEST(PetPainter, EveryMoodDraws)
{
    QImage image(150, 120, QImage::Format_ARGB32_Premultiplied);
    for (const char *mood : {"idle", "listening", "recording", "thinking", "done", "happy", "sleepy", "wink",
                             "love", "surprised", "other"}) {
        for (bool strict : {false, true}) {
            image.fill(Qt::transparent);
            PetPainter p;
            p.setState(PetLook {}, QString::fromLatin1(mood), strict);
            QPainter painter(&image);
            p.paint(painter, QSizeF(150, 120), 1.0);
            painter.end();
            // The body is black inside the glow outline at the box's middle.
            EXPECT_EQ(qAlpha(image.pixel(75, 72)), 255) << mood;
        }
    }
}

} // namespace
