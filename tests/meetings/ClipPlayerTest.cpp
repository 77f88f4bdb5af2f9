#include "meetings/ClipPlayer.h"
#include "platform/media/WavFile.h"

#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class RecordingOutput final : public ClipOutput
{
public:
    QList<QByteArray> *started;
    int *stops;
    RecordingOutput(QList<QByteArray> *s, int *n) : started(s), stops(n) {}
    bool start(const QByteArray &samples, QString *) override
    {
        *started << samples;
        return true;
    }
    void stop() override { ++*stops; }
};

struct ClipFixture : ::testing::Test {
    test::ScopedHome home;
    ScopedVirtualClock clock;
    QList<QByteArray> started;
    int stops = 0;
    QString file = home.path() + "/ten.wav";
    RecordingOutput *output = new RecordingOutput(&started, &stops);
    ClipPlayer player{std::unique_ptr<ClipOutput>(output)};

    void SetUp() override
    {
        WavWriter w(file);
        std::vector<float> second(16000, 0.1f);
        for (int i = 0; i < 10; ++i)
            w.append(second.data(), 16000);
    }
};

} // namespace

// The output is handed the stretch, from a second early to its end, and the
// clip ends when the output has played it.
TEST_F(ClipFixture, AStretchStartsASecondEarlyAndEndsAtItsEnd)
{
    const QUuid a = QUuid::createUuid();
    player.play(a, file, 5, 8);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].size(), 4 * 32000) << "from 4 s to 8 s";
    EXPECT_EQ(player.playing(), a);
    clock->advance(3500);
    ASSERT_TRUE(output->finished);
    output->finished();
    QCoreApplication::processEvents();
    EXPECT_FALSE(player.playing()) << "stopped when the output has played it";

    player.play(a, file, 0.4, 3);
    EXPECT_EQ(started[1].size(), 3 * 32000) << "from 0 to 3 s";
    player.play(QUuid::createUuid(), file, 9.5, 12);
    EXPECT_EQ(started[2].size(), 32000 + 16000) << "from 8.5 s to the end of the file";
}

// An output that never says it has finished is stopped a second after the
// stretch's length, counted from when its sound begins.
TEST_F(ClipFixture, TheStretchCountsFromWhenTheSoundBegins)
{
    const QUuid a = QUuid::createUuid();
    player.play(a, file, 5, 8);
    clock->advance(300);
    ASSERT_TRUE(output->begun);
    output->begun();
    clock->advance(4999);
    EXPECT_EQ(player.playing(), a) << "5 s from the start of the sound, not from the call";
    clock->advance(1);
    EXPECT_FALSE(player.playing());

    player.play(a, file, 5);
    clock->advance(100);
    if (output->begun)
        output->begun();
    clock->advance(10000);
    EXPECT_EQ(player.playing(), a) << "an open stretch has no stopper to move";
}

TEST_F(ClipFixture, ToggleAndANewClipStopTheOld)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    player.play(a, file, 2, 9);
    player.play(a, file, 2, 9);
    EXPECT_FALSE(player.playing()) << "a second play stops it";
    player.play(a, file, 1, 3);
    player.play(b, file, 5);
    EXPECT_EQ(player.playing(), b);
    clock->advance(10000);
    EXPECT_EQ(player.playing(), b) << "a's stopper is gone; b plays to the end of the file";
    player.play(b, file, 6, 5);
    EXPECT_FALSE(player.playing());
}

TEST_F(ClipFixture, AMissingFilePlaysNothing)
{
    player.play(QUuid::createUuid(), home.path() + "/none.wav", 1, 2);
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(started.isEmpty());
}

// A stretch whose end is not after its start plays on to the end of the file;
// one that starts a second or more past the end has nothing to play.
TEST_F(ClipFixture, EdgesOfTheStretch)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    EXPECT_TRUE(player.play(a, file, 5, 5));
    EXPECT_EQ(started.last().size(), 6 * 32000) << "from 4 s";
    clock->advance(10000);
    EXPECT_EQ(player.playing(), a) << "no stopper for an empty stretch";

    EXPECT_FALSE(player.play(b, file, 11));
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(player.play(c, file, 10.5));
    EXPECT_EQ(started.last().size(), 16000) << "the last half second";
    EXPECT_EQ(player.playing(), c);
    EXPECT_TRUE(player.play(a, file, 1, 2));
    EXPECT_EQ(started.last().size(), 2 * 32000) << "a second early from 1 s is the start";
}
