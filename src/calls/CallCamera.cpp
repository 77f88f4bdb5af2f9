#include "calls/CallCamera.h"

#include "calls/QtCallCamera.h"
#ifdef DUNMAR_SYNTHETIC_CAMERA
#include "calls/SyntheticCallCamera.h"
#endif

#include <algorithm>
#include <tuple>

namespace dunmar::calls {

CallCamera::CallCamera(std::shared_ptr<RtcVideoSource> source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
}

CallCamera::~CallCamera() = default;

std::unique_ptr<CallCamera> CallCamera::create(std::shared_ptr<RtcVideoSource> source)
{
#ifdef DUNMAR_SYNTHETIC_CAMERA
    if (qgetenv("DUNMAR_CAMERA") == "synthetic")
        return std::make_unique<SyntheticCallCamera>(std::move(source));
#endif
    return std::make_unique<QtCallCamera>(std::move(source));
}

void CallCamera::setPreview(QVideoSink *sink)
{
    m_preview.setSink(sink);
}

void CallCamera::deliver(const RtcVideoFrame &frame)
{
    if (m_source)
        m_source->pushFrame(frame);
    if (m_preview.sink())
        m_preview.show(toVideoFrame(frame, true));
}

void CallCamera::forgetPreview()
{
    m_preview.show(QVideoFrame());
}

CallCamera::Offer CallCamera::offerOf(const QCameraFormat &format)
{
    return {format.resolution(), format.minFrameRate(), format.maxFrameRate(), format.pixelFormat()};
}

std::optional<CallCamera::Choice> CallCamera::bestFormat(const QList<Offer> &offers, QSize minSize)
{
    using F = QVideoFrameFormat;
    const int w0 = minSize.width(), h0 = minSize.height();
    std::optional<Choice> best;
    std::tuple<int, qint64, int, int> bestScore;
    for (int i = 0; i < offers.size(); ++i) {
        const Offer &format = offers[i];
        const QSize size = format.size;
        if (size.width() < w0 || size.height() < h0 || format.maxRate < 24)
            continue;
        const double rate = std::clamp(30.0, std::min(format.minRate, format.maxRate), format.maxRate);
        const F::PixelFormat pixels = format.pixels;
        const int planar = pixels == F::Format_NV12 ? 0 : pixels == F::Format_YUV420P ? 1 : 2;
        const std::tuple<int, qint64, int, int> score{
            qint64(size.width()) * h0 == qint64(size.height()) * w0 ? 0 : 1, qint64(size.width()) * size.height(),
            planar, format.maxRate < 30 ? 1 : 0};
        if (!best || score < bestScore) {
            best = Choice{i, rate};
            bestScore = score;
        }
    }
    return best;
}

} // namespace dunmar::calls
