// The relay of a peer's frames into the views' sinks.
#include "calls/CallVideoFrame.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

QVideoFrame frameOf(int width, int height)
{
    return QVideoFrame(QVideoFrameFormat(QSize(width, height), QVideoFrameFormat::Format_NV12));
}

// A sink whose first picture makes its view hand the relay another sink, as a
// new picture size moves the peer to another view: the relay must not hold
// itself up, and the last sink gets the kept frame.
TEST(VideoFrameRelay, ASinkThatHandsOverAnotherOnItsFirstFrameGetsNoDeadlock)
{
    VideoFrameRelay relay;
    QVideoSink first;
    QVideoSink second;
    int handedOver = 0;
    QObject::connect(&first, &QVideoSink::videoFrameChanged, &first, [&] {
        ++handedOver;
        relay.setSink(&second);
    });
    relay.show(frameOf(64, 48));
    relay.setSink(&first);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(relay.sink(), &second);
    EXPECT_EQ(second.videoFrame().size(), QSize(64, 48));
}

} // namespace
} // namespace dunmar::calls
