#pragma once

#include "chatmedia/CircleCamera.h"

#include <QVideoFrame>

#include <atomic>
#include <functional>
#include <vector>

class QTimer;

namespace dunmar::chatmedia {

// A stand-in camera of the test builds: 1280 × 720 frames at 30 a second
// drawing a moving bar, a bright edge on the left of the centred square and
// the frame's number as a row of sixteen squares (bright for a one, lowest
// bit first from the left). DUNMAR_CAMERA_COUNT gives how many cameras it
// pretends to have (2 unless set; 0 for none); with DUNMAR_CAMERA_FRAMES=0
// it runs but gives no frame.
class SyntheticCircleCamera final : public CircleCamera
{
public:
    static constexpr int width = 1280;
    static constexpr int height = 720;
    static constexpr int bits = 16;
    // In the centred 720 × 720 square: the centre of bit i's square, and of the edge.
    static constexpr int bitX(int bit) { return 135 + bit * 30; }
    static constexpr int bitY = 70;
    static constexpr int edgeX = 20;
    static constexpr int edgeY = 360;
    static constexpr uint8_t dark = 16, grey = 128, bright = 235;

    explicit SyntheticCircleCamera(QObject *parent = nullptr, int cameras = -1);
    ~SyntheticCircleCamera() override;

    // One frame numbered `counter` (NV12); all black when `black`.
    static QVideoFrame frame(quint32 counter, bool black = false);

    void configure(bool front, Configured done) override;
    void switchCamera(bool toFront, Switched done) override;

    // Test hooks: frames given or withheld (the camera keeps its time), and
    // the picture stopping by itself with an error or an interruption.
    void setGivesFrames(bool on) { m_givesFrames = on; }
    // While held, configure() answers nothing; letting go answers what waited.
    void holdConfiguration(bool on);
    void failByItself(int code);
    void interruptByItself();

protected:
    bool isConfigured() const override { return m_configured.load(); }
    void startVideo() override;
    void stopVideo() override;

private:
    void tick();

    int m_cameras;
    QTimer *m_timer = nullptr; // lives on the camera's thread
    qint64 m_startedUs = 0;
    quint32 m_startCounter = 0;
    quint32 m_counter = 0; // the next frame's number
    std::atomic<bool> m_configured = false;
    std::atomic<bool> m_givesFrames = true;
    bool m_holdsConfiguration = false; // camera's thread
    std::vector<std::function<void()>> m_heldConfiguration; // camera's thread
    bool m_mirrored = true;
};

} // namespace dunmar::chatmedia
