#include "calls/SyntheticCallCamera.h"

#include "chatmedia/SyntheticCircleCamera.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace dunmar::calls {

namespace {

using Circle = chatmedia::SyntheticCircleCamera;
constexpr int circleSquareLeft = (Circle::width - Circle::height) / 2;

qint64 syntheticNowUs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed() / 1000;
}

} // namespace

std::pair<uchar, uchar> SyntheticCallCamera::chromaOf(int colour)
{
    switch (colour) {
    case 0: return {90, 240};  // red
    case 1: return {54, 34};   // green
    default: return {240, 110}; // blue
    }
}

RtcVideoFrame SyntheticCallCamera::frame(quint32 counter, qint64 timestampUs)
{
    auto out = toRtcFrame(Circle::frame(counter), timestampUs).value_or(RtcVideoFrame{});
    if (out.i420.isEmpty())
        return out;
    const auto [u, v] = chromaOf(colourOf(counter));
    const qsizetype luma = qsizetype(out.width) * out.height, chroma = luma / 4;
    char *planes = out.i420.data();
    std::memset(planes + luma, u, size_t(chroma));
    std::memset(planes + luma + chroma, v, size_t(chroma));
    return out;
}

std::optional<SyntheticCallCamera::Reading> SyntheticCallCamera::read(const RtcVideoFrame &frame)
{
    // The picture may arrive scaled down: positions are taken in proportion.
    const int w = frame.width, h = frame.height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    if (w < Circle::width / 4 || h < Circle::height / 4 || frame.i420.size() < qsizetype(w) * h + 2 * qsizetype(cw) * ch)
        return std::nullopt;
    const double sx = double(w) / Circle::width, sy = double(h) / Circle::height;
    const auto *y = reinterpret_cast<const uchar *>(frame.i420.constData());
    const auto *u = y + ptrdiff_t(w) * h;
    const auto *v = u + ptrdiff_t(cw) * ch;
    // The mean of a small square around a point of the full-size picture.
    const auto mean = [&](const uchar *plane, int stride, int planeW, int planeH, double scale, int x, int yy) {
        const int cx = int(x * sx * scale), cy = int(yy * sy * scale);
        int sum = 0, n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = std::clamp(cx + dx, 0, planeW - 1), py = std::clamp(cy + dy, 0, planeH - 1);
                sum += plane[ptrdiff_t(py) * stride + px];
                ++n;
            }
        return sum / n;
    };
    Reading reading;
    for (int bit = 0; bit < Circle::bits; ++bit)
        if (mean(y, w, w, h, 1.0, circleSquareLeft + Circle::bitX(bit), Circle::bitY) > Circle::grey)
            reading.counter |= 1u << bit;
    // The tint, from a grey stretch below the squares.
    const int su = mean(u, cw, cw, ch, 0.5, 610, 210), sv = mean(v, cw, cw, ch, 0.5, 610, 210);
    int nearest = -1, distance = 0;
    for (int colour = 0; colour < 3; ++colour) {
        const auto [cu, cv] = chromaOf(colour);
        const int d = (su - cu) * (su - cu) + (sv - cv) * (sv - cv);
        if (nearest < 0 || d < distance) {
            nearest = colour;
            distance = d;
        }
    }
    if (distance > 40 * 40)
        return std::nullopt;
    reading.colour = nearest;
    return reading;
}

SyntheticCallCamera::SyntheticCallCamera(std::shared_ptr<RtcVideoSource> source, QObject *parent)
    : CallCamera(std::move(source), parent)
{
    m_thread.setObjectName(QStringLiteral("call-camera"));
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
}

SyntheticCallCamera::~SyntheticCallCamera()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_timer;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void SyntheticCallCamera::start(bool, bool, Started done)
{
    bool ok = false;
    const int cameras = qEnvironmentVariableIntValue("DUNMAR_CAMERA_COUNT", &ok);
    const bool exists = !ok || cameras > 0;
    if (exists)
        QMetaObject::invokeMethod(m_context, [this] {
            if (!m_timer) {
                m_timer = new QTimer;
                m_timer->setTimerType(Qt::PreciseTimer);
                QObject::connect(m_timer, &QTimer::timeout, m_context, [this] { tick(); });
            }
            m_startedUs = syntheticNowUs();
            m_startCounter = m_counter;
            m_timer->start(5);
        });
    QMetaObject::invokeMethod(this, [done = std::move(done), exists] { if (done) done(exists); }, Qt::QueuedConnection);
}

void SyntheticCallCamera::stop()
{
    QMetaObject::invokeMethod(m_context, [this] {
        if (m_timer)
            m_timer->stop();
    });
    forgetPreview();
}

void SyntheticCallCamera::tick()
{
    // Frames fall on a steady 30 a second from the start, however the timer runs.
    const qint64 now = syntheticNowUs();
    const quint32 due = m_startCounter + quint32((now - m_startedUs) * 30 / 1000000) + 1;
    while (m_counter < due) {
        const quint32 n = m_counter++;
        deliver(frame(n, m_startedUs + qint64(n - m_startCounter) * 1000000 / 30));
    }
}

} // namespace dunmar::calls
