// Prefetch slots, image costs and thumbnails.
#include "messenger/ChatAttachmentFiles.h"
#include "messenger/PrefetchSlots.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "ChatFilesTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

template <typename T>
std::optional<T> run(QCoro::Task<std::optional<T>> task)
{
    std::optional<std::optional<T>> out;
    auto runner = [](QCoro::Task<std::optional<T>> t, std::optional<std::optional<T>> &o) -> QCoro::Task<> {
        o.emplace(co_await std::move(t));
    }(std::move(task), out);
    EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
    return out ? *out : std::nullopt;
}

QByteArray encoded(const QImage &image, const char *format, QImageIOHandler::Transformations t = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(t);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Left half red, right half blue.
QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST(PrefetchSlots, ThreeRunTheRestWaitInOrderAndACancelledWaiterPassesItsSlot)
{
    chatfiles::PrefetchSlots slots(3);
    QList<int> started;
    QList<int> cancelledOut;
    std::vector<QCoro::Task<>> running;
    const auto take = [&](int id, std::shared_ptr<std::atomic_bool> cancelled) -> QCoro::Task<> {
        if (co_await slots.acquire(cancelled))
            started.append(id);
        else
            cancelledOut.append(id);
    };
    const auto flag = std::make_shared<std::atomic_bool>(false);
    for (int id = 1; id <= 6; ++id)
        running.push_back(take(id, id == 5 ? flag : nullptr));
    EXPECT_EQ(started, (QList<int>{1, 2, 3}));
    EXPECT_EQ(slots.running(), 3);
    EXPECT_EQ(slots.waiting(), 3);

    slots.release(); // the first ends: the fourth takes its slot
    ASSERT_TRUE(waitFor([&] { return started.size() == 4; }));
    EXPECT_EQ(started.last(), 4);
    EXPECT_EQ(slots.running(), 3);

    *flag = true; // the fifth gives up while it waits
    slots.release();
    ASSERT_TRUE(waitFor([&] { return started.size() == 5; }));
    EXPECT_EQ(cancelledOut, QList<int>{5});
    EXPECT_EQ(started.last(), 6);
    EXPECT_EQ(slots.running(), 3);
    EXPECT_EQ(slots.waiting(), 0);

    for (int i = 0; i < 4; ++i)
        slots.release();
    EXPECT_EQ(slots.running(), 0);
}

TEST(ImageCacheCost, BitmapBytesOrPointsTimesFour)
{
    struct Case {
        const char *what;
        qint64 cost, expected;
    };
    const QList<Case> cases{
        {"100 × 50 points, no bitmap", chatfiles::imageCacheCost(QSizeF(100, 50)), 20000},
        {"10.5 × 3 points, cut", chatfiles::imageCacheCost(QSizeF(10.5, 3)), 126},
        {"100 × 50 ARGB32: 400 a row", chatfiles::imageCacheCost(QImage(100, 50, QImage::Format_ARGB32)), 20000},
        {"100 × 50 RGB888: 300 a row", chatfiles::imageCacheCost(QImage(100, 50, QImage::Format_RGB888)), 15000},
        {"101 × 50 grey: rows padded to 104", chatfiles::imageCacheCost(QImage(101, 50, QImage::Format_Grayscale8)), 5200},
        {"null", chatfiles::imageCacheCost(QImage()), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.cost, c.expected) << c.what;
}

using Thumbnails = HomeFiles;

TEST_F(Thumbnails, AreUprightAndNoLongerThanAsked)
{
    // Stored 400 × 300 with "turn 90° clockwise": shown 300 × 400, red above blue.
    const QString turned = file(QStringLiteral("turned.jpg"), encoded(halves(400, 300), "jpeg", QImageIOHandler::TransformationRotate90));
    const auto image = run(chatfiles::loadThumbnail(turned, QStringLiteral("turned"), 200));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(150, 200));
    EXPECT_TRUE(near(image->pixelColor(75, 40), Qt::red));
    EXPECT_TRUE(near(image->pixelColor(75, 160), Qt::blue));

    // Smaller than asked: as it is.
    const QString small = file(QStringLiteral("small.png"), encoded(halves(60, 20), "png"));
    const auto same = run(chatfiles::loadThumbnail(small, QStringLiteral("small"), 660));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->size(), QSize(60, 20));
}

TEST_F(Thumbnails, NoImageGivesNothingAndIsTriedAgain)
{
    const QString path = file(QStringLiteral("x.jpg"), QByteArray("#!/bin/sh\necho not a picture\n"));
    EXPECT_FALSE(run(chatfiles::loadThumbnail(path, QStringLiteral("again"), 100)));
    writeFile(path, encoded(halves(40, 40), "png"));
    const auto image = run(chatfiles::loadThumbnail(path, QStringLiteral("again"), 100));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 40));
    EXPECT_FALSE(run(chatfiles::loadThumbnail(QDir(home.path()).filePath(QStringLiteral("missing")),
                                              QStringLiteral("missing"), 100)));
}

TEST_F(Thumbnails, DrawingsAndDocumentsAreNoPictures)
{
    // Qt's plug-ins would render this drawing; a chat shows it as a file.
    const QString drawing = file(QStringLiteral("d.svg"),
                                 QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                                            "<rect width=\"40\" height=\"40\" fill=\"red\"/></svg>"));
    EXPECT_FALSE(run(chatfiles::loadThumbnail(drawing, QStringLiteral("drawing"), 100)));
    EXPECT_FALSE(chatfiles::makeThumbnail(drawing, 100));
    // A picture whose head says PDF goes to Qt PDF's plug-in, which leaks what it reads.
    QByteArray document = encoded(halves(120, 30), "png");
    document.replace(0, 8, QByteArray("\n%PDF-\x1a\n", 8));
    EXPECT_FALSE(chatfiles::makeThumbnail(file(QStringLiteral("d.png"), document), 100));
}

TEST_F(Thumbnails, AnImagePastTheAllocationLimitIsNotDecoded)
{
    // Headers only: 10 000 × 4 000 is 160 MB of bitmap, 6 000 × 5 000 is 120 MB.
    const QString over = file(QStringLiteral("over.ppm"), QByteArray("P6\n10000 4000\n255\n") + QByteArray(64, '\x7f'));
    EXPECT_FALSE(run(chatfiles::loadThumbnail(over, QStringLiteral("over"), 660)));
    const QString under = file(QStringLiteral("under.ppm"), QByteArray("P6\n6000 5000\n255\n") + QByteArray(6000 * 5000 * 3, '\x7f'));
    const auto image = run(chatfiles::loadThumbnail(under, QStringLiteral("under"), 660));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(660, 550));
}

TEST_F(Thumbnails, TheCacheHoldsFortyMebibytesAndMakesEvictedOnesAgain)
{
    // 660 × 660 at four bytes is 1 742 400 bytes a thumbnail: 24 fit in 40 MiB, 40 do not.
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        paths.append(file(QStringLiteral("p%1.png").arg(i), encoded(halves(700, 700), "png")));
        ASSERT_TRUE(run(chatfiles::loadThumbnail(paths.last(), QStringLiteral("cache-%1").arg(i), 660)));
    }
    for (const QString &p : paths)
        QFile::remove(p);
    // The newest is still held; the oldest was evicted and cannot be made again.
    EXPECT_TRUE(run(chatfiles::loadThumbnail(paths.last(), QStringLiteral("cache-39"), 660)));
    EXPECT_FALSE(run(chatfiles::loadThumbnail(paths.first(), QStringLiteral("cache-0"), 660)));
}

TEST_F(Thumbnails, DamagedImageFilesNeverPassTheirBounds)
{
    Mutator mutator(4502);
    const QList<QByteArray> valid{encoded(halves(64, 48), "jpeg"), encoded(halves(48, 64), "png"),
                                  encoded(halves(30, 30), "jpeg", QImageIOHandler::TransformationRotate270)};
    ReachCount decoded;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = valid.at(round % valid.size());
        for (int k = 1 + mutator.below(3); k > 0; --k)
            bytes = mutator.mutateBytes(bytes);
        const QString path = file(QStringLiteral("r%1.img").arg(round), bytes);
        const auto image = run(chatfiles::loadThumbnail(path, QStringLiteral("random-%1").arg(round), 32));
        decoded.count(image.has_value());
        if (image) {
            EXPECT_LE(std::max(image->width(), image->height()), 32) << round;
            EXPECT_GT(image->width(), 0);
        }
    }
    EXPECT_EQ(decoded.tried, 300);
    EXPECT_TRUE(decoded.atLeast(10)) << decoded.reached;
}
