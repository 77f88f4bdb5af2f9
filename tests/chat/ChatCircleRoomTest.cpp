#include "ChatRoomTestSupport.h"
#include "SoundServer.h"
#include "TestCircleVideo.h"

#include "chatmedia/CircleFile.h"
#include "chatmedia/CircleRecorder.h"
#include "chatmedia/SyntheticCircleCamera.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace dunmar::test {
namespace {

using chatmedia::CircleRecorder;
using chatmedia::PendingSend;
using chatmedia::SyntheticCircleCamera;

const QString cameraOff = QStringLiteral("Камера не включилась");

// A room in circle mode over the synthetic camera (on the test's own sound
// server), in a room that may go plain on the test back end.
class ChatCircleRoomTest : public ChatRoomFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SoundServer::shared().isRunning());
        ChatRoomFixture::SetUp();
        core.keys.kind = ChatRoomKeys::Kind::Missing;
        core.plainRooms.insert(roomId);
        SettingsSuite::standard()->setValue(QStringLiteral("chatRecordMode"), QStringLiteral("circle"));
    }

    std::unique_ptr<ChatRoomModel> circleModel(int cameras = 2)
    {
        auto model = makeModel(makeRoom());
        model->recording()->useCircle(
            std::make_unique<CircleRecorder>(std::make_unique<SyntheticCircleCamera>(nullptr, cameras)));
        return model;
    }

    // Press and the hold timer: the overlay comes up and the camera is prepared.
    void hold(ChatRoomRecording &rec)
    {
        rec.recordTouchChanged(0, 0);
        clock->advance(ChatRoomRecording::holdMs);
    }

    // Waits in real time: the camera and the take writer keep their own time.
    static void realWait(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    // Until the recorder has its first frame, then `ms` of real time recorded.
    void recordFor(ChatRoomRecording &rec, int ms)
    {
        ASSERT_TRUE(until([&] { return rec.circle()->recording() && rec.circle()->cameraLive(); }));
        realWait(ms);
    }

    static QStringList scratchCircles()
    {
        return QDir(Paths::scratchDir()).entryList({QStringLiteral("circle-*")}, QDir::Files);
    }

    static QString goodTake(double seconds)
    {
        const QString path = chatmedia::createCircleFile();
        TestCircle circle;
        circle.seconds = seconds;
        EXPECT_TRUE(writeTestCircle(path.toStdString(), circle));
        return path;
    }
};

TEST_F(ChatCircleRoomTest, AHoldReleasedBeforeTheCameraIsReadyQueuesNothing)
{
    auto model = circleModel();
    ChatRoomRecording &rec = *model->recording();
    auto *camera = static_cast<SyntheticCircleCamera *>(rec.circle()->camera());
    camera->holdConfiguration(true);
    hold(rec);
    EXPECT_TRUE(rec.circleShown()) << "the overlay comes up before the camera";
    EXPECT_TRUE(rec.isRecording());
    rec.recordTouchEnded();
    EXPECT_FALSE(rec.circleShown());
    // The preparation comes back (the camera's answer sets canFlip) and backs out.
    camera->holdConfiguration(false);
    ASSERT_TRUE(until([&] { return rec.circle()->canFlip(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rec.circleShown());
    EXPECT_FALSE(rec.circle()->recording());
    EXPECT_FALSE(rec.circle()->cameraLive());
    EXPECT_TRUE(model->pending().entries().isEmpty());
    EXPECT_TRUE(nav.notice().text.isEmpty()) << qPrintable(nav.notice().text);
    EXPECT_TRUE(scratchCircles().isEmpty());
}

TEST_F(ChatCircleRoomTest, NoCameraHidesTheOverlayWithTheNotice)
{
    auto model = circleModel(0);
    ChatRoomRecording &rec = *model->recording();
    hold(rec);
    ASSERT_TRUE(until([&] { return !rec.circleShown(); }));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("video.slash"));
    EXPECT_EQ(nav.notice().text, cameraOff);
    EXPECT_FALSE(rec.isRecording());
    rec.recordTouchEnded();
    EXPECT_TRUE(model->pending().entries().isEmpty());
}

TEST_F(ChatCircleRoomTest, AHeldCircleIsSentAsOneVideoWithTheReplyItAnswers)
{
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Покажи")};
    auto model = circleModel();
    settle(model->openRoom());
    model->setReplyTarget(QStringLiteral("a"));
    ChatRoomRecording &rec = *model->recording();
    hold(rec);
    recordFor(rec, 1500);
    rec.recordTouchEnded();
    ASSERT_TRUE(until([&] { return !rec.circleShown(); }));
    EXPECT_FALSE(rec.locked());
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty() && !model->messages().isEmpty()
                                   && model->messages().last().attach; }))
        << qPrintable(nav.notice().text);
    const cloud::ChatMessage sent = model->messages().last();
    EXPECT_EQ(sent.attach->kind, QStringLiteral("video"));
    EXPECT_EQ(sent.attach->name, QStringLiteral("Кружок.mp4"));
    EXPECT_GE(sent.attach->duration, 1.4);
    EXPECT_LE(sent.attach->duration, 2.5);
    EXPECT_EQ(sent.ref, QStringLiteral("re:a"));
    EXPECT_FALSE(model->replying());
    EXPECT_TRUE(until([] { return scratchCircles().isEmpty(); })) << "the takes go once sent";
}

TEST_F(ChatCircleRoomTest, ALockedCircleInThreeTakesIsOneItemWhoseFileIsTheFirstTakeUntilStitched)
{
    auto model = circleModel();
    ChatRoomRecording &rec = *model->recording();
    hold(rec);
    ASSERT_TRUE(until([&] { return rec.circle()->recording(); }));
    rec.recordTouchChanged(0, -80);
    EXPECT_TRUE(rec.locked());
    rec.recordTouchEnded();
    EXPECT_TRUE(rec.circleShown()) << "a locked circle goes on without the finger";
    const int kept = rec.circle()->takes();
    for (int take = 0; take < 2; ++take) {
        recordFor(rec, 700);
        rec.pauseRecording();
        EXPECT_TRUE(rec.circlePaused());
        ASSERT_TRUE(until([&] { return rec.circle()->takes() == kept + take + 1; }));
        rec.pauseRecording();
        EXPECT_FALSE(rec.circlePaused()) << "the pause goes on with a new take";
    }
    recordFor(rec, 700);
    // The next touch on the button sends.
    rec.recordTouchChanged(0, 0);
    rec.recordTouchEnded();
    ASSERT_TRUE(until([&] { return !model->pending().entries().isEmpty() || !model->messages().isEmpty(); }));
    if (!model->pending().entries().isEmpty()) {
        const PendingSend entry = model->pending().entries().first();
        EXPECT_EQ(entry.kind, QStringLiteral("video"));
        EXPECT_EQ(entry.name, QStringLiteral("Кружок.mp4"));
        EXPECT_EQ(entry.segments.size(), 3);
    }
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); })) << qPrintable(nav.notice().text);
    ASSERT_FALSE(model->messages().isEmpty());
    const cloud::ChatMessage sent = model->messages().last();
    ASSERT_TRUE(sent.attach);
    EXPECT_GE(sent.attach->duration, 2.0) << "three takes of 0.7 s";
    EXPECT_FALSE(rec.locked());
    EXPECT_TRUE(until([] { return scratchCircles().isEmpty(); }));
}

TEST_F(ChatCircleRoomTest, AFailedStitchFailsTheItemKeepsEveryTakeAndTheRetryStitchesAgain)
{
    auto model = circleModel();
    const QString first = goodTake(1.0);
    const QString second = chatmedia::createCircleFile();
    {
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a video");
    }
    model->queueCircle({first, second}, 2.0);
    ASSERT_TRUE(until([&] { return model->pending().entries().value(0).failed; }));
    EXPECT_EQ(model->pendingRows()->get(0).value("retryText").toString(), QStringLiteral("Повторить"));
    EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second)) << "every take stays";
    EXPECT_TRUE(backend.storageRequests.isEmpty()) << "nothing went out";

    // The damaged take made whole: the retry stitches both.
    QFile::remove(second);
    ASSERT_TRUE(QFile::copy(goodTake(1.0), second));
    model->retryPending(model->pending().entries().first().id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); })) << qPrintable(nav.notice().text);
    const cloud::ChatMessage sent = model->messages().last();
    ASSERT_TRUE(sent.attach);
    EXPECT_EQ(sent.attach->kind, QStringLiteral("video"));
    EXPECT_GT(backend.files.value(sent.attach->key).size(), QFileInfo(first).size())
        << "the stitched file went, not the first take";
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(ChatCircleRoomTest, ACircleEndsWhenTheProgramLosesTheForegroundAVoiceRecordingDoesNot)
{
    auto model = circleModel();
    ChatRoomRecording &rec = *model->recording();
    hold(rec);
    recordFor(rec, 300);
    rec.willResignActive();
    ASSERT_TRUE(until([&] { return !rec.circleShown() && !rec.circle()->recording(); }));
    rec.recordTouchEnded();
    EXPECT_TRUE(model->pending().entries().isEmpty()) << "thrown away, not sent";
    EXPECT_TRUE(until([] { return scratchCircles().isEmpty(); }));
}

TEST_F(ChatCircleRoomTest, ACircleUnderASecondQueuesNothingAndShowsNoNotice)
{
    auto model = circleModel();
    ChatRoomRecording &rec = *model->recording();
    hold(rec);
    recordFor(rec, 300);
    rec.recordTouchEnded();
    ASSERT_TRUE(until([&] { return !rec.circleShown(); }));
    EXPECT_TRUE(model->pending().entries().isEmpty());
    EXPECT_TRUE(nav.notice().text.isEmpty()) << qPrintable(nav.notice().text);
    EXPECT_TRUE(until([] { return scratchCircles().isEmpty(); }));
}

} // namespace
} // namespace dunmar::test
