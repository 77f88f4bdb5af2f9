#include "chatmedia/SyntheticCircleCamera.h"

#include <QTimer>

#include <cstring>
#include <utility>

namespace dunmar::chatmedia {

namespace {

constexpr int squareLeft = (SyntheticCircleCamera::width - SyntheticCircleCamera::height) / 2;

void fill(uint8_t *y, int stride, int x0, int y0, int w, int h, uint8_t value)
{
    for (int row = y0; row < y0 + h; ++row)
        std::memset(y + ptrdiff_t(row) * stride + squareLeft + x0, value, size_t(w));
}

} // namespace

SyntheticCircleCamera::SyntheticCircleCamera(QObject *parent, int cameras)
    : CircleCamera(parent), m_cameras(cameras)
{
    if (m_cameras < 0) {
        bool ok = false;
        const int fromEnv = qEnvironmentVariableIntValue("DUNMAR_CAMERA_COUNT", &ok);
        m_cameras = ok ? fromEnv : 2;
    }
    if (qgetenv("DUNMAR_CAMERA_FRAMES") == "0")
        m_givesFrames = false;
}

SyntheticCircleCamera::~SyntheticCircleCamera()
{
    endThread([this] { delete m_timer; });
}

QVideoFrame SyntheticCircleCamera::frame(quint32 counter, bool black)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(width, height), QVideoFrameFormat::Format_NV12));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    uint8_t *y = frame.bits(0);
    const int stride = frame.bytesPerLine(0);
    std::memset(y, black ? dark : grey, size_t(stride) * height);
    std::memset(frame.bits(1), 128, size_t(frame.bytesPerLine(1)) * (height / 2));
    if (!black) {
        fill(y, stride, 0, 200, 40, 320, bright);
        for (int bit = 0; bit < bits; ++bit)
            fill(y, stride, bitX(bit) - 13, bitY - 26, 26, 52, (counter >> bit) & 1 ? bright : dark);
        fill(y, stride, int(counter * 12 % 680), 600, 40, 80, bright);
    }
    frame.unmap();
    return frame;
}

void SyntheticCircleCamera::configure(bool front, Configured done)
{
    post([this, front, done = std::move(done)]() mutable {
        if (m_holdsConfiguration) {
            m_heldConfiguration.push_back([this, front, done = std::move(done)] { configure(front, done); });
            return;
        }
        if (!m_configured) {
            if (m_cameras <= 0) {
                if (done)
                    done(false, false, false);
                return;
            }
            m_mirrored = front || m_cameras < 2;
            sink().setDevice(CircleSink::Device{m_mirrored, {}}, false);
            m_configured = true;
        }
        if (done)
            done(true, m_cameras >= 2, m_mirrored);
    });
}

void SyntheticCircleCamera::holdConfiguration(bool on)
{
    post([this, on] {
        m_holdsConfiguration = on;
        if (on)
            return;
        const auto held = std::exchange(m_heldConfiguration, {});
        for (const auto &answer : held)
            answer();
    });
}

void SyntheticCircleCamera::switchCamera(bool toFront, Switched done)
{
    post([this, toFront, done = std::move(done)] {
        const bool exists = m_configured && (toFront || m_cameras >= 2);
        if (exists) {
            m_mirrored = toFront;
            sink().setDevice(CircleSink::Device{m_mirrored, {}}, true);
        }
        if (done)
            done(exists);
    });
}

void SyntheticCircleCamera::startVideo()
{
    post([this] {
        if (!m_timer) {
            m_timer = new QTimer;
            m_timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_timer, &QTimer::timeout, threadContext(), [this] { tick(); });
        }
        m_startedUs = CircleSink::nowUs();
        m_startCounter = m_counter;
        m_timer->start(5);
    });
}

void SyntheticCircleCamera::stopVideo()
{
    post([this] {
        if (m_timer)
            m_timer->stop();
    });
}

void SyntheticCircleCamera::failByItself(int code)
{
    post([this, code] {
        if (m_timer)
            m_timer->stop();
        reportRuntimeError(code);
    });
}

void SyntheticCircleCamera::interruptByItself()
{
    post([this] {
        if (m_timer)
            m_timer->stop();
        reportInterrupted(-1);
    });
}

void SyntheticCircleCamera::tick()
{
    // Frames fall on a steady 30 a second from the start, however the timer runs.
    const qint64 now = CircleSink::nowUs();
    const quint32 due = m_startCounter + quint32((now - m_startedUs) * 30 / 1000000) + 1;
    while (m_counter < due) {
        const quint32 n = m_counter;
        if (m_givesFrames)
            deliverFrame(frame(n), m_startedUs + qint64(n - m_startCounter) * 1000000 / 30);
        m_counter = n + 1;
    }
}

} // namespace dunmar::chatmedia
