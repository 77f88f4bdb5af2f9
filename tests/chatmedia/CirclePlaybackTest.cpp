#include "../meetings/SoundServer.h"
#include "DamagedFiles.h"
#include "TestCircleVideo.h"
#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/ChatCircleBubble.h"
#include "chatmedia/ChatPlayback.h"
#include "chatmedia/PendingAttachments.h"
#include "kit/Navigation.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <qcorotimer.h>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using test::waitFor;

namespace {

PlaybackItem entry(const QString &id, const QString &sender, bool video, std::optional<QString> local = std::nullopt)
{
    PlaybackItem it;
    it.id = id;
    it.sender = sender;
    it.room = QStringLiteral("room");
    it.video = video;
    it.local = std::move(local);
    return it;
}

// The one player with circles on the test's own sound server.
class CirclePlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::SoundServer::shared().isRunning());
        playback = ChatPlayback::shared();
        playback->stop(false);
        playback->setPlaylist({});
        playback->setServices(nullptr, &nav);
        history.clear();
        connection = QObject::connect(playback, &ChatPlayback::currentChanged, [this] {
            if (!playback->currentID().isEmpty())
                history.append(playback->currentID());
        });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        playback->stop(false);
        playback->setPlaylist({});
        playback->setServices(nullptr, nullptr);
        ChatAttachFiles::setStandard(std::nullopt);
    }
    QString circle(const QString &name, double seconds)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeTestCircle(path.toStdString(), {.seconds = seconds}));
        return path;
    }
    bool idle() const { return !playback->hasCurrent() && playback->loadingID().isEmpty(); }

    ChatPlayback *playback = nullptr;
    Navigation nav;
    QTemporaryDir dir;
    QStringList history;
    QMetaObject::Connection connection;
};

} // namespace

TEST_F(CirclePlaybackTest, ACirclePlaysAloneAndStopsAtItsEnd)
{
    const QString file = circle("c.mp4", 1.0);
    // A voice message of the same sender follows the circle in the room.
    playback->setPlaylist({entry("v1", "s1", false), entry("v2", "s1", false)});
    EXPECT_FALSE(playback->nextItem(entry("c", "s1", true)));
    playback->toggle(entry("c", "s1", true, file));
    EXPECT_EQ(playback->currentID(), QStringLiteral("c"));
    EXPECT_TRUE(playback->currentVideo());
    EXPECT_TRUE(playback->playing());
    ASSERT_TRUE(waitFor([&] { return playback->videoShowing(); }));
    ASSERT_TRUE(waitFor([&] { return idle(); }, 15000));
    EXPECT_EQ(history, QStringList{QStringLiteral("c")});
    EXPECT_FALSE(playback->videoShowing());
}

TEST_F(CirclePlaybackTest, PauseResumeAndTheRingOfTheCurrentCircle)
{
    const QString file = circle("c.mp4", 4.0);
    playback->toggle(entry("c", "s1", true, file));
    ASSERT_TRUE(waitFor([&] { return playback->progress(QStringLiteral("c")) > 0.1; }));
    EXPECT_NEAR(playback->duration(), 4.0, 0.1);
    playback->toggle(entry("c", "s1", true)); // the current circle: pause
    EXPECT_FALSE(playback->playing());
    const double paused = playback->currentTime();
    EXPECT_EQ(playback->progress(QStringLiteral("other")), 0);
    playback->toggle(entry("c", "s1", true)); // and resume
    EXPECT_TRUE(playback->playing());
    ASSERT_TRUE(waitFor([&] { return playback->currentTime() > paused + 0.2; }));
    playback->stop(false);
    EXPECT_TRUE(idle());
    EXPECT_EQ(playback->currentTime(), 0);
}

TEST_F(CirclePlaybackTest, ALateFileOfAnEarlierCircleIsDropped)
{
    const QString slow = circle("slow.mp4", 2.0);
    ChatAttachFiles files = ChatAttachFiles::core();
    files.fetch = [slow](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(300);
        co_await wait;
        co_return slow;
    };
    ChatAttachFiles::setStandard(files);
    PlaybackItem first = entry("first", "s1", true);
    first.attach = cloud::Attach{QStringLiteral("circle"), QStringLiteral("first"), QStringLiteral("Кружок.mp4")};
    auto firstTap = playback->toggle(first);
    EXPECT_EQ(playback->loadingID(), QStringLiteral("first"));
    playback->toggle(entry("second", "s1", true, circle("second.mp4", 3.0)));
    EXPECT_EQ(playback->currentID(), QStringLiteral("second"));
    QCoro::waitFor(std::move(firstTap));
    EXPECT_EQ(playback->currentID(), QStringLiteral("second"));
    EXPECT_EQ(history, QStringList{QStringLiteral("second")});
}

TEST_F(CirclePlaybackTest, AStopFromElsewhereEndsTheCircle)
{
    playback->toggle(entry("c", "s1", true, circle("c.mp4", 3.0)));
    ASSERT_TRUE(waitFor([&] { return playback->videoShowing(); }));
    playback->postPlaybackStop(); // a recording starts
    EXPECT_TRUE(idle());
    EXPECT_FALSE(playback->videoShowing());
}

TEST_F(CirclePlaybackTest, TheBubbleFollowsTheQueue)
{
    const QString file = circle("mine.mp4", 3.0);
    ChatCircleBubble bubble;
    bubble.setFile(file);
    EXPECT_TRUE(bubble.canPlay());
    EXPECT_EQ(bubble.side(), 200);
    EXPECT_EQ(bubble.timeText(), QStringLiteral("0:00"));
    bubble.appear();
    ASSERT_TRUE(waitFor([&] { return bubble.hasPoster(); }));
    bubble.toggle();
    ASSERT_TRUE(waitFor([&] { return bubble.playing(); }));
    EXPECT_EQ(bubble.side(), 270);
    ASSERT_TRUE(waitFor([&] { return bubble.showVideo(); }));
    bubble.toggle();
    EXPECT_FALSE(bubble.playing());
    EXPECT_TRUE(bubble.current());
    playback->stop(false);
    EXPECT_FALSE(bubble.current());
    EXPECT_EQ(bubble.side(), 200);
}

TEST_F(CirclePlaybackTest, TheBubbleWithoutAFileShowsNoPlaySymbol)
{
    ChatCircleBubble bubble;
    EXPECT_FALSE(bubble.canPlay());
    cloud::Attach attach{QStringLiteral("circle"), QStringLiteral("k"), QStringLiteral("Кружок.mp4")};
    attach.duration = 12;
    bubble.setAttachment(QVariant::fromValue(attach));
    EXPECT_TRUE(bubble.canPlay());
    EXPECT_EQ(bubble.timeText(), QStringLiteral("0:12"));
}

TEST_F(CirclePlaybackTest, DamagedCirclesNeitherHangNorStick)
{
    QFile valid(circle("valid.mp4", 1.0));
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray bytes = valid.readAll();
    test::Mutator mutator(1913);
    int reached = 0;
    for (int i = 0; i < 12; ++i) {
        const QString path = dir.filePath(QStringLiteral("damaged-%1.mp4").arg(i));
        ASSERT_TRUE(test::writeDamagedCopy(mutator, bytes, path, 3));
        const QString id = QStringLiteral("d%1").arg(i);
        playback->toggle(entry(id, "s1", true, path));
        ASSERT_EQ(playback->currentID(), id);
        // Let it start, fail or end, then stop it: nothing is left behind.
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(200);
        QCoro::waitFor(qCoro(wait).waitForTimeout());
        EXPECT_GE(playback->currentTime(), 0);
        playback->stop(false);
        EXPECT_TRUE(idle());
        EXPECT_FALSE(playback->videoShowing());
        ++reached;
    }
    EXPECT_EQ(reached, 12);
}

TEST(CircleKinds, ACircleRecordShowsAsACircle)
{
    const struct {
        const char *kind;
        const char *shown;
    } cases[] = {{"circle", "circle"}, {"video", "circle"}, {"voice", "voice"}, {"file", "file"}};
    for (const auto &c : cases) {
        ChatAttachModel model;
        model.setAttachment(attachmentValue(cloud::Attach{QString::fromLatin1(c.kind), QStringLiteral("k"), QStringLiteral("x")}));
        EXPECT_EQ(model.kind(), QString::fromLatin1(c.shown)) << c.kind;
    }
}

TEST(CircleKinds, APendingCirclePlaysFromItsOwnFile)
{
    PendingSend circle;
    circle.id = QUuid::createUuid();
    circle.kind = QStringLiteral("video");
    circle.name = QStringLiteral("Кружок.mp4");
    circle.path = QStringLiteral("/c/scratch/circle-a.mp4");
    circle.duration = 3;
    PendingSend photo = circle;
    photo.kind = QStringLiteral("photo");
    EXPECT_EQ(pendingRow(circle).value("file").toString(), circle.path);
    EXPECT_EQ(pendingRow(photo).value("file").toString(), QString());
}
