#pragma once

#include "calls/CallCamera.h"

#include <QThread>

#include <atomic>

class QTimer;

namespace dunmar::calls {

// The call camera of the test builds: the circles' synthetic picture (a
// moving bar and the frame's number in sixteen squares) at 30 frames a
// second, tinted red, green and blue in turn, half a second each.
// DUNMAR_CAMERA_COUNT=0 makes it a missing camera.
class SyntheticCallCamera final : public CallCamera
{
    Q_OBJECT
public:
    static constexpr int framesPerColour = 15;
    // The tint of frame `counter`: 0 red, 1 green, 2 blue.
    static int colourOf(quint32 counter) { return int(counter / framesPerColour % 3); }
    // Its chroma (U, V).
    static std::pair<uchar, uchar> chromaOf(int colour);
    // The picture of frame `counter`, tinted, in I420.
    static RtcVideoFrame frame(quint32 counter, qint64 timestampUs);
    // What a received picture carries: its number and tint; none when it cannot be read.
    struct Reading {
        quint32 counter = 0;
        int colour = 0;
    };
    static std::optional<Reading> read(const RtcVideoFrame &frame);

    explicit SyntheticCallCamera(std::shared_ptr<RtcVideoSource> source, QObject *parent = nullptr);
    ~SyntheticCallCamera() override;

    void start(bool front, bool low, Started done) override;
    void stop() override;

private:
    void tick();

    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    QTimer *m_timer = nullptr;    // lives on m_thread
    qint64 m_startedUs = 0;
    quint32 m_startCounter = 0;
    quint32 m_counter = 0;
};

} // namespace dunmar::calls
