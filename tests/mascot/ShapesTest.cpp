#include "mascot/MascotShapes.h"
#include "mascot/PetBody.h"

#include <gtest/gtest.h>

#include "support/RandomInput.h"

#include <cmath>

using namespace dunmar;

namespace {
void expectNear(QPointF a, QPointF b, double eps = 0.01)
{
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
}
} // namespace

TEST(Shapes, TriangleSitsLargerAndLower)
{
    const QRectF r(0, 0, 74, 64);
    const auto c = shapes::polygonCorners(r, 3, 0);
    ASSERT_EQ(c.size(), 3);
    expectNear(c[0], {37, 32 - 30.72});
    expectNear(c[1], {37 + 35.89, 32 + 23.04});
    expectNear(c[2], {37 - 35.89, 32 + 23.04});
    // Rounded corners: the path stays inside the corner points.
    const QRectF bounds = shapes::polygon(r, 3, 0.16, 0).toPainterPath().boundingRect();
    EXPECT_GT(bounds.top(), c[0].y());
    EXPECT_LT(bounds.right(), c[1].x());
    EXPECT_NEAR(bounds.bottom(), c[1].y(), 1e-9); // the flat bottom edge
}

TEST(Shapes, HexagonAndDiamondCorners)
{
    const QRectF square(0, 0, 60, 60);
    const auto hex = shapes::polygonCorners(square, 6, 30);
    expectNear(hex[0], {30 + 30 * std::cos(-M_PI / 3), 30 + 30 * std::sin(-M_PI / 3)});
    expectNear(hex[1], {60, 30});
    const auto diamond = shapes::polygonCorners(square, 4, 0);
    expectNear(diamond[0], {30, 0});
    expectNear(diamond[1], {60, 30});
}

TEST(Shapes, StarAlternatesRadiiBelowTheCentre)
{
    const QRectF r(0, 0, 64, 64);
    const auto c = shapes::starCorners(r, 5, 0.56);
    ASSERT_EQ(c.size(), 10);
    const QPointF centre(32, 32 + 0.04 * 64);
    expectNear(c[0], {32, centre.y() - 32});
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(std::hypot(c[i].x() - centre.x(), c[i].y() - centre.y()), i % 2 ? 0.56 * 32 : 32, 1e-9);
}

TEST(Shapes, FlowerCloudArcAndDegeneratePolygons)
{
    const QRectF r(10, 20, 66, 66);
    const PetPath flower = shapes::flower(r, 6);
    ASSERT_EQ(flower.elements().size(), 1 + 180 + 1);
    expectNear(flower.elements().first().to, {43, 20});
    double minRadius = 1e9;
    for (const auto &e : flower.elements())
        minRadius = std::min(minRadius, std::hypot(e.to.x() - 43, e.to.y() - 53));
    EXPECT_NEAR(minRadius, 0.64 * 33, 0.01);

    const PetPath cloud = shapes::cloud(QRectF(0, 0, 84, 56));
    const auto &els = cloud.elements();
    expectNear(els[els.size() - 2].to, els.first().to, 1e-6); // the last arc ends where it began
    EXPECT_EQ(els.last().kind, PetPath::Kind::Close);

    const QRectF eye(0, 0, 10, 5);
    const QPainterPath arc = shapes::arc(eye).toPainterPath();
    EXPECT_NEAR(arc.pointAtPercent(0.5).y(), 0.2 * 5, 0.01);

    EXPECT_TRUE(shapes::roundedPolygonPath({{0, 0}, {1, 1}}, 2).isEmpty());
    EXPECT_TRUE(shapes::polygon(r, 2, 0.1, 0).isEmpty());
}

TEST(BodyOutline, PanelNumbersAspectAndFaceLift)
{
    struct Case {
        PetConfig::Form form;
        double aspect, eyeY;
    } cases[] = {{PetConfig::Form::Round, 1, 0},
                 {PetConfig::Form::Capsule, 86.0 / 44, 0},
                 {PetConfig::Form::Triangle, 1.15625, 0.125},
                 {PetConfig::Form::Pill, 46.0 / 66, -6.0 / 66}};
    for (const Case &c : cases) {
        const auto out = body::panelOutline(c.form);
        EXPECT_DOUBLE_EQ(out.aspect, c.aspect);
        EXPECT_DOUBLE_EQ(out.eyeY, c.eyeY);
    }
    for (auto form : allCases<PetConfig::Form>()) {
        const auto out = body::panelOutline(form);
        ASSERT_FALSE(out.path.isEmpty());
        EXPECT_EQ(out.path.first().toList().first().toInt(), 0) << rawName(form).toStdString();
        EXPECT_EQ(out.path.last().toList(), QVariantList{4}) << rawName(form).toStdString();
        for (const QVariant &el : out.path) {
            const QVariantList nums = el.toList();
            for (int i = 1; i < nums.size(); ++i) {
                EXPECT_GE(nums[i].toDouble(), -0.2);
                EXPECT_LE(nums[i].toDouble(), 1.2);
            }
        }
    }
    // The shield keeps its quadratic corners as elements of their own.
    bool quad = false;
    for (const QVariant &el : body::panelOutline(PetConfig::Form::Shield).path)
        quad = quad || el.toList().first().toInt() == 2;
    EXPECT_TRUE(quad);
}

TEST(BodyOutline, GlowImagesAreCachedPerWholePointAndBounded)
{
    body::clearGlowCache();
    const QColor c(145, 132, 217);
    const QImage capsule = body::glowImage(PetConfig::Form::Capsule, c, 100);
    EXPECT_EQ(capsule.size(), QSize(292, 208));
    EXPECT_EQ(capsule.devicePixelRatio(), 2);
    EXPECT_EQ(qAlpha(capsule.pixel(0, 0)), 0);                 // the blur fades out before the edge
    EXPECT_GT(qAlpha(capsule.pixel(146, 104)), 200);           // and is full inside the body

    body::clearGlowCache();
    body::glowImage(PetConfig::Form::Round, c, 120.4);
    body::glowImage(PetConfig::Form::Round, c, 119.6);
    EXPECT_EQ(body::glowCacheCount(), 1);
    body::glowImage(PetConfig::Form::Round, c, 120.5);
    body::glowImage(PetConfig::Form::Round, c, 121.4);
    EXPECT_EQ(body::glowCacheCount(), 2);

    body::clearGlowCache();
    for (int i = 0; i < 65; ++i)
        body::glowImage(PetConfig::Form::Round, c, 10 + i);
    EXPECT_EQ(body::glowCacheCount(), 65);
    body::glowImage(PetConfig::Form::Round, c, 200);
    EXPECT_EQ(body::glowCacheCount(), 1);
    EXPECT_TRUE(body::glowImage(PetConfig::Form::Round, c, std::nan("")).isNull());
}

TEST(BodyOutline, AMaskGlowIsBlurredOncePerMaskRadiusAndTint)
{
    body::clearGlowCache();
    QImage mask(40, 30, QImage::Format_Alpha8);
    mask.fill(0);
    for (int y = 10; y < 20; ++y)
        for (int x = 15; x < 25; ++x)
            mask.scanLine(y)[x] = 255;

    const QImage red = body::maskGlow(mask, 4, qRgba(255, 0, 0, 255));
    EXPECT_EQ(red.size(), mask.size());
    const QRgb middle = red.pixel(20, 15);
    EXPECT_GT(qAlpha(middle), 200);
    EXPECT_EQ(qRed(middle), qAlpha(middle)); // premultiplied red
    EXPECT_EQ(qGreen(middle), 0);
    EXPECT_EQ(red.pixel(0, 0), 0u); // the blur (three passes of one pixel) stops short of the corner
    const QImage halfBlue = body::maskGlow(mask, 4, qRgba(0, 0, 255, 128));
    EXPECT_EQ(qAlpha(halfBlue.pixel(20, 15)), qAlpha(middle) * 128 / 255);
    EXPECT_EQ(body::maskGlowCacheCount(), 2);

    EXPECT_EQ(body::maskGlow(mask, 4, qRgba(255, 0, 0, 255)).cacheKey(), red.cacheKey()); // the same picture
    EXPECT_EQ(body::maskGlowCacheCount(), 2);
    body::maskGlow(mask, 5, qRgba(255, 0, 0, 255));
    QImage moved = mask;
    moved.scanLine(5)[5] = 1;
    body::maskGlow(moved, 4, qRgba(255, 0, 0, 255));
    EXPECT_EQ(body::maskGlowCacheCount(), 4);

    for (int i = 0; i < 60; ++i)
        body::maskGlow(mask, 4, qRgba(i, 0, 0, 255));
    EXPECT_EQ(body::maskGlowCacheCount(), 48); // the oldest go
    body::clearGlowCache();
    EXPECT_EQ(body::maskGlowCacheCount(), 0);
}

// The blur's rule: three box passes across and down (window 2r + 1, what lies
// past the edge counts as nothing, the mean rounded down) of every channel.
TEST(BodyOutline, TheBlurIsThreeBoxPassesEachWay)
{
    auto naive = [](QImage img, int radius) {
        const int channels = img.format() == QImage::Format_Alpha8 ? 1 : 4;
        const int window = 2 * radius + 1;
        for (int pass = 0; pass < 3; ++pass) {
            for (bool across : {true, false}) {
                const QImage in = img.copy();
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        for (int c = 0; c < channels; ++c) {
                            int sum = 0;
                            for (int d = -radius; d <= radius; ++d) {
                                const int xx = across ? x + d : x, yy = across ? y : y + d;
                                if (xx >= 0 && xx < img.width() && yy >= 0 && yy < img.height())
                                    sum += in.constScanLine(yy)[xx * channels + c];
                            }
                            img.scanLine(y)[x * channels + c] = uchar(sum / window);
                        }
            }
        }
        return img;
    };
    test::Mutator random(1219);
    test::ReachCount checked;
    for (int i = 0; i < 12; ++i) {
        const bool alpha = i % 2 == 0;
        QImage img(5 + random.below(40), 5 + random.below(30), alpha ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < img.height(); ++y)
            for (qsizetype b = 0; b < img.bytesPerLine(); ++b)
                img.scanLine(y)[b] = uchar(random.below(256));
        // The radius in pixels gives box radius round(sqrt(r² / 4 · 4 + 1) − 1) / 2.
        const double radiusPixels = 4 + random.below(12);
        const int box = int(std::round(std::sqrt(radiusPixels * radiusPixels + 1) - 1) / 2);
        QImage blurred = img.copy();
        body::blurImage(blurred, radiusPixels);
        const bool same = blurred == naive(img, box);
        checked.count(box > 0);
        EXPECT_TRUE(same) << img.width() << "×" << img.height() << " radius " << radiusPixels << (alpha ? " alpha" : " argb");
    }
    EXPECT_TRUE(checked.atLeast(90)) << checked.reached << " of " << checked.tried;
}

// Blurring only around the ink gives the very glow of the whole mask blurred:
// the passes spread nothing into the rest. Ink by an edge, in a corner, in two
// far places and none at all.
TEST(BodyOutline, AMaskGlowIsTheWholeMaskBlurredAndTinted)
{
    const QRgb tint = qRgba(200, 120, 40, 180);
    auto whole = [&](const QImage &mask, double radius) {
        QImage blurred = mask.copy();
        body::blurImage(blurred, radius);
        QImage glow(mask.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const int k = blurred.constScanLine(y)[x] * qAlpha(tint) / 255;
                glow.setPixel(x, y, qRgba(qRed(tint) * k / 255, qGreen(tint) * k / 255, qBlue(tint) * k / 255, k));
            }
        return glow;
    };
    struct Case {
        const char *what;
        QList<QRect> ink;
    };
    const Case cases[] = {
        {"a block in the middle", {QRect(30, 20, 6, 4)}},
        {"a block on the left edge", {QRect(0, 10, 3, 8)}},
        {"a block in the far corner", {QRect(76, 46, 4, 4)}},
        {"two far apart", {QRect(4, 4, 2, 2), QRect(60, 40, 5, 3)}},
        {"a single pixel", {QRect(41, 25, 1, 1)}},
        {"nothing", {}},
    };
    body::clearGlowCache();
    for (const Case &c : cases) {
        QImage mask(80, 50, QImage::Format_Alpha8);
        mask.fill(0);
        int shade = 90;
        for (const QRect &r : c.ink)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    mask.scanLine(y)[x] = uchar(shade += 7);
        for (double radius : {3.0, 9.0}) {
            const QImage glow = body::maskGlow(mask, radius, tint);
            EXPECT_EQ(glow, whole(mask, radius)) << c.what << ", radius " << radius;
        }
    }
    body::clearGlowCache();
}
