#include "mascot/LayerCache.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// A translucent ring and an opaque disc, the kinds of layer the figures draw.
void ring(QPainter &p)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(-30, -15, 60, 30), 15, 15);
    p.strokePath(path, QPen(QColor(145, 132, 217, 140), 1.5));
}

void disc(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(21, 20, 29));
    p.drawEllipse(QRectF(-20, -20, 40, 40));
}

QImage canvas()
{
    QImage img(120, 90, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(30, 30, 40));
    return img;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                             std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))});
        }
    return most;
}

// Draws `layer` at (x, y) scaled by k, directly or through a picture.
template<typename Through>
QImage drawn(double x, double y, double k, Through through)
{
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(x, y);
    p.scale(k, k);
    through(p);
    return img;
}

} // namespace

TEST(Layers, APictureOnThePixelsLooksAsDrawnDirectly)
{
    for (double x : {60.0, 60.3, 60.75}) {
        const QImage direct = drawn(x, 45.4, 1.2, ring);
        const QImage through = drawn(x, 45.4, 1.2, [](QPainter &p) {
            // Opaque on the picture, translucent when copied.
            EXPECT_TRUE(layers::drawAligned(p, QRectF(-32, -17, 64, 34), 140 / 255.0, [](QPainter &q) {
                QPainterPath path;
                path.addRoundedRect(QRectF(-30, -15, 60, 30), 15, 15);
                q.strokePath(path, QPen(QColor(145, 132, 217), 1.5));
            }));
        });
        EXPECT_LE(largestDifference(direct, through), 2) << "at x " << x;
    }
}

TEST(Layers, ALayerIsKeptFromItsSecondTimeAtOnePlace)
{
    layers::clearKept();
    auto kept = [](double x, double y) {
        return drawn(x, y, 1, [](QPainter &p) { EXPECT_TRUE(layers::drawKept(p, QStringLiteral("disc"), QRectF(-20, -20, 40, 40), disc)); });
    };
    const QImage first = kept(50.25, 40);
    EXPECT_EQ(layers::keptCount(), 0);
    const QImage second = kept(50.25, 40);
    EXPECT_EQ(layers::keptCount(), 1);
    EXPECT_EQ(first, second); // kept or not, the same pixels
    EXPECT_LE(largestDifference(first, drawn(50.25, 40, 1, disc)), 1);

    // Whole pixels away it is the same picture; between pixels it is another.
    const QImage moved = kept(53.25, 41);
    EXPECT_EQ(layers::keptCount(), 1);
    EXPECT_EQ(moved.copy(3, 1, 100, 80), second.copy(0, 0, 100, 80));
    kept(50.5, 40);
    EXPECT_EQ(layers::keptCount(), 1);

    // A painter that turns the layer draws it itself.
    QImage img = canvas();
    QPainter p(&img);
    p.translate(50, 40);
    p.rotate(10);
    EXPECT_FALSE(layers::drawKept(p, QStringLiteral("disc"), QRectF(-20, -20, 40, 40), disc));
    EXPECT_FALSE(layers::drawAligned(p, QRectF(-20, -20, 40, 40), 1, disc));
    p.end();
    EXPECT_EQ(img, canvas());

    layers::clearKept();
    for (int i = 0; i < 40; ++i)
        kept(10 + i / 64.0, 20); // a layer on the move: a new place each time
    EXPECT_EQ(layers::keptCount(), 0);
    for (int i = 0; i < 40; ++i) {
        kept(10 + i / 64.0, 40.5);
        kept(10 + i / 64.0, 40.5);
    }
    EXPECT_EQ(layers::keptCount(), 32); // the oldest go
    layers::clearKept();
    EXPECT_EQ(layers::keptCount(), 0);
}

// A ring grown from its kept picture looks like the ring stroked at that size,
// line and all: no pixel far off, and on average (the ring lies on about a
// twelfth of the canvas) within a twentieth of the channel's range on it.
TEST(Layers, AGrownLayerLooksLikeTheLayerDrawnGrown)
{
    layers::clearKept();
    QPainterPath path;
    path.addRoundedRect(QRectF(-30, -15, 60, 30), 15, 15);
    const QColor tint(145, 132, 217);
    for (double scale : {1.0, 1.12, 1.28}) {
        const QImage direct = drawn(60, 45, 1.2, [&](QPainter &p) {
            p.scale(scale, scale);
            p.strokePath(path, QPen(QColor(145, 132, 217, 140), 1.6));
        });
        for (int time = 0; time < 2; ++time) { // drawn, then from the kept picture
            const QImage grown = drawn(60, 45, 1.2, [&](QPainter &p) {
                EXPECT_TRUE(layers::drawKeptGrown(p, QStringLiteral("ring"), QRectF(-31, -16, 62, 32), scale, 140 / 255.0,
                                                  [&](QPainter &q) { q.strokePath(path, QPen(tint, 1.6)); }));
            });
            long total = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb a = direct.pixel(x, y), b = grown.pixel(x, y);
                    total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                }
            EXPECT_LT(double(total) / (direct.width() * direct.height() * 3), 1.0) << "scale " << scale;
            EXPECT_LE(largestDifference(direct, grown), 48) << "scale " << scale;
        }
    }
    EXPECT_EQ(layers::keptCount(), 1);
    layers::clearKept();
}
