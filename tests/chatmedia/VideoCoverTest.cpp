#include "DamagedFiles.h"
#include "TestCircleVideo.h"
#include "chatmedia/VideoCover.h"
#include "support/RandomInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

class VideoCoverTest : public ::testing::Test
{
protected:
    void SetUp() override { clearVideoCovers(); }
    QString circle(const QString &name, test::TestCircle spec)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeTestCircle(path.toStdString(), spec));
        return path;
    }
    QTemporaryDir dir;
};

QImage flat(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ImageBrightness, FlatColoursByTheWeightsOfTheEye)
{
    struct Case {
        QColor colour;
        double brightness;
    };
    const Case cases[] = {
        {Qt::white, 1.0},
        {Qt::black, 0.0},
        {QColor(255, 0, 0), 0.299},
        {QColor(0, 255, 0), 0.587},
        {QColor(0, 0, 255), 0.114},
        {QColor(51, 51, 51), 0.2},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(imageBrightness(flat(c.colour)), c.brightness, 1e-9) << c.colour.name().toStdString();
    EXPECT_EQ(imageBrightness(QImage()), 1.0); // nothing to draw counts as bright
}

TEST(CoverCandidates, TimesByTheLength)
{
    struct Case {
        double duration;
        QList<double> times;
    };
    const Case cases[] = {
        {10, {0.8, 1.3, 2.0, 5.0, 7.5}},
        {1, {0.5, 0.75}},
        {2.02, {0.8, 1.3, 1.01, 1.515}}, // 2.0 is not below 1.97
        {0.04, {0.02}},                  // none below the end: the middle alone
    };
    for (const Case &c : cases) {
        const QList<double> times = coverCandidateTimes(c.duration);
        ASSERT_EQ(times.size(), c.times.size()) << c.duration;
        for (qsizetype i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-9) << c.duration;
    }
}

TEST_F(VideoCoverTest, ADarkFirstSecondGivesTheFrameAtOnePointThree)
{
    // Black until 1 s, then grey 128 (0.8 s is black, 1.3 s grey).
    const QString path = circle("late.mp4", {.seconds = 10});
    const auto cover = decodeVideoCover(path, 0);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->size(), QSize(540, 540));
    EXPECT_NEAR(imageBrightness(*cover), 128.0 / 255, 0.02);
}

TEST_F(VideoCoverTest, AllDarkGivesTheBrightestCandidate)
{
    // Grey 2 + 2 t: never 0.12; the brightest candidate is 7.5 s (17).
    const QString path = circle("dark.mp4", {.seconds = 10, .greyAt = [](double t) { return int(std::lround(2 + 2 * t)); }});
    const auto cover = decodeVideoCover(path, 0);
    ASSERT_TRUE(cover);
    EXPECT_NEAR(imageBrightness(*cover), 17.0 / 255, 1.5 / 255);
}

TEST_F(VideoCoverTest, TheExactFrameAtEachMoment)
{
    // A new grey every second: the frame shown at 2.5 s is the third grey.
    const QString path = circle("steps.mp4", {.seconds = 4, .greyAt = [](double t) { return 40 + 40 * int(t); }});
    const auto cover = decodeVideoCover(path, 0, QList<double>{2.5});
    ASSERT_TRUE(cover);
    EXPECT_NEAR(imageBrightness(*cover), 120.0 / 255, 0.02);
}

TEST_F(VideoCoverTest, FramesPastTheLargestSideGiveNoCover)
{
    const auto wide = [&](int width) {
        return circle(QStringLiteral("wide-%1.mp4").arg(width),
                      {.seconds = 1, .width = width, .height = 64, .sound = false, .greyAt = [](double) { return 200; }});
    };
    EXPECT_TRUE(decodeVideoCover(wide(coverLargestFrame), 0));
    EXPECT_FALSE(decodeVideoCover(wide(coverLargestFrame + 104), 0));
}

TEST_F(VideoCoverTest, MoreCandidatesThanTheLimitGiveNoCover)
{
    const QString path = circle("many.mp4", {.seconds = 3});
    QList<double> times(coverMostDecodes, 0.1); // all black: every one is decoded
    EXPECT_TRUE(decodeVideoCover(path, 0, times));
    times << 0.1;
    EXPECT_FALSE(decodeVideoCover(path, 0, times));
}

TEST_F(VideoCoverTest, NoFileNoVideoOrNoLengthGiveNoCover)
{
    QFile text(dir.filePath("note.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video at all");
    text.close();
    EXPECT_FALSE(decodeVideoCover(dir.filePath("missing.mp4"), 5));
    EXPECT_FALSE(decodeVideoCover(text.fileName(), 5));
}

TEST_F(VideoCoverTest, ASecondRequestComesFromTheCache)
{
    const QString path = circle("cached.mp4", {.seconds = 3});
    const auto first = QCoro::waitFor(videoCoverFrame(path, 3));
    ASSERT_TRUE(first);
    ASSERT_TRUE(QFile::remove(path));
    const auto second = QCoro::waitFor(videoCoverFrame(path, 3));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    clearVideoCovers();
    EXPECT_FALSE(QCoro::waitFor(videoCoverFrame(path, 3))); // a failure is not kept either
    EXPECT_FALSE(cachedVideoCover(path));
}

TEST_F(VideoCoverTest, DamagedVideosGiveACoverOrNothing)
{
    QFile valid(circle("valid.mp4", {.seconds = 2}));
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray bytes = valid.readAll();
    test::Mutator mutator(4711);
    int reached = 0;
    for (int i = 0; i < 80; ++i) {
        const QString path = dir.filePath(QStringLiteral("damaged-%1.mp4").arg(i));
        ASSERT_TRUE(test::writeDamagedCopy(mutator, bytes, path, 2));
        const auto cover = decodeVideoCover(path, 2);
        if (!cover)
            continue;
        ++reached;
        EXPECT_LE(cover->width(), coverSide);
        EXPECT_LE(cover->height(), coverSide);
        EXPECT_FALSE(cover->isNull());
    }
    EXPECT_GE(reached, 10);
}
