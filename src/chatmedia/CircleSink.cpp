#include "chatmedia/CircleSink.h"

#include "chatmedia/CircleSound.h"
#include "chatmedia/VoiceMic.h"
#include "platform/Log.h"
#include "platform/media/CircleTakeFile.h"

#include <QFile>
#include <QImage>
#include <QSemaphore>

#include <chrono>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace dunmar::chatmedia {

namespace {

constexpr qint64 invalid = std::numeric_limits<qint64>::min();
constexpr qint64 frameUs = 1000000 / CircleTakeFile::frameRate;

qint64 us(double seconds)
{
    return qint64(seconds * 1e6);
}

int avFormatOf(QVideoFrameFormat::PixelFormat f)
{
    switch (f) {
    case QVideoFrameFormat::Format_NV12: return AV_PIX_FMT_NV12;
    case QVideoFrameFormat::Format_NV21: return AV_PIX_FMT_NV21;
    case QVideoFrameFormat::Format_YUV420P: return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YUV422P: return AV_PIX_FMT_YUV422P;
    case QVideoFrameFormat::Format_YUYV: return AV_PIX_FMT_YUYV422;
    case QVideoFrameFormat::Format_UYVY: return AV_PIX_FMT_UYVY422;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied: return AV_PIX_FMT_ARGB;
    case QVideoFrameFormat::Format_XRGB8888: return AV_PIX_FMT_0RGB;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied: return AV_PIX_FMT_BGRA;
    case QVideoFrameFormat::Format_BGRX8888: return AV_PIX_FMT_BGR0;
    case QVideoFrameFormat::Format_ABGR8888: return AV_PIX_FMT_ABGR;
    case QVideoFrameFormat::Format_XBGR8888: return AV_PIX_FMT_0BGR;
    case QVideoFrameFormat::Format_RGBA8888: return AV_PIX_FMT_RGBA;
    case QVideoFrameFormat::Format_RGBX8888: return AV_PIX_FMT_RGB0;
    default: return AV_PIX_FMT_NONE;
    }
}

void logRecordingLine(const QString &what)
{
    platform::log(QStringLiteral("запись: ") + what);
}

} // namespace

// Everything of the current take; touched on the sink's thread only.
struct CircleSink::Take {
    std::unique_ptr<CircleTakeFile> writer;
    QString url;
    bool accepting = false;
    qint64 start = invalid;
    qint64 end = invalid;
    bool videoStarted = false;
    qint64 firstSeen = invalid;
    bool settling = false;
    qint64 settleFrom = invalid;
    bool sawFrame = false;
    qint64 levelAt = invalid;
    Device device;
    CircleSound sound;
};

CircleSink::CircleSink() : m_context(std::make_unique<QObject>()), m_take(std::make_unique<Take>())
{
    m_thread.setObjectName(QStringLiteral("circle media"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

CircleSink::~CircleSink()
{
    post([this] {
        if (m_take->writer)
            m_take->writer->cancel();
        m_take->writer.reset();
    });
    waitIdle();
    m_thread.quit();
    m_thread.wait();
}

qint64 CircleSink::nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void CircleSink::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
}

void CircleSink::waitIdle()
{
    QSemaphore done;
    post([&done] { done.release(); });
    done.acquire();
}

CircleSink::Shared CircleSink::shared() const
{
    QMutexLocker lock(&m_lock);
    return m_shared;
}

void CircleSink::raise(Event e)
{
    if (onEvent)
        onEvent(e);
}

void CircleSink::beginTake(const QString &path)
{
    m_opening = true;
    post([this, path] {
        Take &t = *m_take;
        if (t.writer)
            t.writer->cancel();
        t.writer.reset();
        t.url = path;
        t.start = t.end = t.firstSeen = invalid;
        t.videoStarted = t.settling = false;
        t.accepting = true;
    });
}

void CircleSink::closeTake(Closed done)
{
    post([this, done = std::move(done)] {
        Take &t = *m_take;
        t.accepting = false;
        m_opening = false;
        if (!t.writer) {
            // No frame came: the take's empty file goes too.
            if (!t.url.isEmpty())
                QFile::remove(t.url);
            t.url.clear();
            done(std::nullopt, 0);
            return;
        }
        std::unique_ptr<CircleTakeFile> writer = std::move(t.writer);
        const QString url = std::exchange(t.url, QString());
        const double seconds = t.start != invalid && t.end != invalid ? std::max(0.0, (t.end - t.start) / 1e6) : 0;
        {
            QMutexLocker lock(&m_lock);
            m_shared.live = 0;
        }
        if (seconds > 0.05 && t.videoStarted && writer->error().isEmpty()) {
            {
                QMutexLocker lock(&m_lock);
                m_shared.closed += seconds;
            }
            if (writer->finish()) {
                done(url, seconds);
                return;
            }
            logRecordingLine(QStringLiteral("кружок: файл не дописался (%1)").arg(writer->errorCode()));
            QMutexLocker lock(&m_lock);
            m_shared.closed = std::max(0.0, m_shared.closed - seconds);
            lock.unlock();
            done(std::nullopt, 0);
            return;
        }
        writer->cancel();
        done(std::nullopt, 0);
    });
}

void CircleSink::discardTake()
{
    post([this] {
        Take &t = *m_take;
        t.accepting = false;
        m_opening = false;
        if (t.writer)
            t.writer->cancel();
        else if (!t.url.isEmpty())
            QFile::remove(t.url);
        t.writer.reset();
        t.url.clear();
        QMutexLocker lock(&m_lock);
        m_shared.live = 0;
    });
}

void CircleSink::resetShared()
{
    post([this] {
        QMutexLocker lock(&m_lock);
        m_shared = Shared{};
    });
}

void CircleSink::expectFirstFrame()
{
    post([this] { m_take->sawFrame = false; });
}

void CircleSink::setDevice(Device device, bool settle)
{
    post([this, device = std::move(device), settle] {
        Take &t = *m_take;
        t.device = device;
        if (settle) {
            t.settling = t.videoStarted;
            t.settleFrom = invalid;
        }
    });
}

void CircleSink::pushFrame(const QVideoFrame &frame, qint64 ptsUs)
{
    if (m_queuedFrames.load() >= (m_opening.load() ? openingFramesMax : queuedFramesMax)) {
        ++m_dropped;
        return;
    }
    ++m_queuedFrames;
    post([this, frame, ptsUs] {
        --m_queuedFrames;
        onFrame(frame, ptsUs);
    });
}

void CircleSink::pushAudio(const QByteArray &data, const QAudioFormat &format, qint64 ptsUs)
{
    post([this, data, format, ptsUs] { onAudio(data, format, ptsUs); });
}

bool CircleSink::createWriter()
{
    Take &t = *m_take;
    if (t.url.isEmpty())
        return false;
    auto writer = std::make_unique<CircleTakeFile>(t.url);
    if (!writer->open()) {
        if (writer->error().startsWith(QStringLiteral("настройки")))
            logRecordingLine(QStringLiteral("кружок: настройки кодировщика не подходят"));
        else if (writer->error().startsWith(QStringLiteral("запись")))
            logRecordingLine(QStringLiteral("кружок: запись не открылась (%1)").arg(writer->errorCode()));
        else
            logRecordingLine(QStringLiteral("кружок: файл не создаётся"));
        writer->cancel();
        t.accepting = false;
        raise(Event::Failed);
        return false;
    }
    t.writer = std::move(writer);
    return true;
}

void CircleSink::appendFailed()
{
    m_take->accepting = false;
    logRecordingLine(QStringLiteral("кружок: запись встала (%1, состояние %2)").arg(m_take->writer->errorCode()).arg(m_take->writer->error()));
    raise(Event::Failed);
}

bool CircleSink::screenPasses()
{
    const Take &t = *m_take;
    if (t.writer->stagedLuma() < darkLuma)
        return false;
    return !(t.device.adjustingExposure && t.device.adjustingExposure());
}

void CircleSink::onFrame(const QVideoFrame &source, qint64 pts)
{
    Take &t = *m_take;
    if (!t.sawFrame) {
        t.sawFrame = true;
        raise(Event::FirstFrame);
    }
    if (!t.accepting)
        return;
    if (!t.writer) {
        const bool opened = createWriter();
        m_opening = false;
        if (!opened)
            return;
    }
    if (!t.writer->error().isEmpty())
        return;

    // The picture into the take's frame: cropped, scaled, mirrored.
    QVideoFrame frame = source;
    CircleTakeFile::Picture picture;
    QImage image;
    bool staged = false;
    const int format = avFormatOf(frame.pixelFormat());
    if (format != AV_PIX_FMT_NONE && frame.map(QVideoFrame::ReadOnly)) {
        picture.format = format;
        picture.width = frame.width();
        picture.height = frame.height();
        for (int p = 0; p < frame.planeCount() && p < 4; ++p) {
            picture.planes[p] = frame.bits(p);
            picture.strides[p] = frame.bytesPerLine(p);
        }
        staged = t.writer->stage(picture, t.device.mirrored);
        frame.unmap();
    } else {
        image = frame.toImage().convertToFormat(QImage::Format_RGB32);
        if (!image.isNull()) {
            picture.format = AV_PIX_FMT_BGRA;
            picture.width = image.width();
            picture.height = image.height();
            picture.planes[0] = image.constBits();
            picture.strides[0] = int(image.bytesPerLine());
            staged = t.writer->stage(picture, t.device.mirrored);
        }
    }
    if (!staged)
        return;

    if (!t.videoStarted) {
        if (t.firstSeen == invalid)
            t.firstSeen = pts;
        if (pts - t.firstSeen < us(startScreenSeconds) && !screenPasses())
            return;
    } else if (t.settling) {
        if (t.settleFrom == invalid)
            t.settleFrom = pts;
        if (pts - t.settleFrom < us(settleSeconds) && !screenPasses())
            return;
        t.settling = false;
    }
    if (t.start == invalid)
        t.start = pts;
    // The first frame begins the file, also when sound started it.
    const qint64 at = t.videoStarted ? pts : t.start;
    if (!t.writer->writeStaged(at - t.start)) {
        appendFailed();
        return;
    }
    t.videoStarted = true;
    noteEnd(pts + frameUs);
}

void CircleSink::onAudio(const QByteArray &data, const QAudioFormat &format, qint64 pts)
{
    Take &t = *m_take;
    const std::vector<float> &samples = t.sound.convert(data, format);
    const qint64 now = nowUs();
    if (t.levelAt == invalid || now - t.levelAt > 50000) {
        t.levelAt = now;
        const double level = t.accepting ? VoiceMic::levelForSamples(samples.data(), qsizetype(samples.size())) : 0;
        QMutexLocker lock(&m_lock);
        m_shared.level = level;
    }
    if (!t.accepting || !t.writer || !t.writer->error().isEmpty() || samples.empty())
        return;
    if (t.start == invalid) {
        if (t.firstSeen == invalid)
            return;
        t.start = pts;
    }
    if (pts < t.start)
        return;
    if (!t.writer->writeAudio(samples.data(), int(samples.size()), pts - t.start)) {
        appendFailed();
        return;
    }
    noteEnd(pts + qint64(samples.size()) * 1000000 / CircleTakeFile::audioRate);
}

void CircleSink::noteEnd(qint64 time)
{
    Take &t = *m_take;
    if (t.end == invalid || time > t.end)
        t.end = time;
    if (t.start == invalid)
        return;
    const double live = std::max(0.0, (t.end - t.start) / 1e6);
    double closed;
    {
        QMutexLocker lock(&m_lock);
        m_shared.live = live;
        closed = m_shared.closed;
    }
    if (live + closed >= limit) {
        t.accepting = false;
        raise(Event::Limit);
    }
}

} // namespace dunmar::chatmedia
