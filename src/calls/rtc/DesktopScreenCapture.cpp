// Screen sharing of this desktop: the library's X11 screen and window
// capturers, or in a Wayland session its capturer of the desktop portal's
// PipeWire stream, on a thread of their own, each picture scaled and turned
// into I420 for the call's screen source.
#include "calls/rtc/RtcScreenCapture.h"

#include "calls/rtc/PortalScreenCapturer.h"

#include "platform/Log.h"

#include "modules/desktop_capture/desktop_capture_options.h"
#include "modules/desktop_capture/desktop_capturer.h"
#include "modules/desktop_capture/desktop_frame.h"
#include "libyuv/convert.h"
#include "libyuv/scale_argb.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace dunmar::calls {

std::pair<int, int> shareFrameSize(int width, int height)
{
    if (width < 2 || height < 2)
        return {1920, 1080};
    const double factor = std::min(1.0, double(shareMaxSide) / std::max(width, height));
    const auto side = [factor](int n) { return std::max(2, int(factor * n)) & ~1; };
    return {side(width), side(height)};
}

namespace {

using Clock = std::chrono::steady_clock;

// A desktop that stops a share from its own controls may take the stream away
// a moment before the portal says its session closed: a loss waits this long
// for that word before it counts as one.
constexpr auto closeGrace = std::chrono::milliseconds(1000);

// An X error (a window closed while it is read) must not end the program,
// as Xlib's own handler does; the library's traps sit on top of this one.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

void installXErrorHandlerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(ignoreXError); });
}

bool waylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// The library's options: in a Wayland session the portal's stream, elsewhere
// a connection to the default X display; none where there is neither.
std::optional<webrtc::DesktopCaptureOptions> desktopOptions()
{
    installXErrorHandlerOnce();
    auto options = webrtc::DesktopCaptureOptions::CreateDefault();
    if (waylandSession()) {
        options.set_allow_pipewire(true);
        return options;
    }
    if (!options.x_display())
        return std::nullopt;
    return options;
}

// Takes the one frame of a CaptureFrame call.
struct FrameTaker final : webrtc::DesktopCapturer::Callback {
    webrtc::DesktopCapturer::Result result = webrtc::DesktopCapturer::Result::ERROR_TEMPORARY;
    std::unique_ptr<webrtc::DesktopFrame> frame;
    void OnCaptureResult(webrtc::DesktopCapturer::Result r, std::unique_ptr<webrtc::DesktopFrame> f) override
    {
        result = r;
        frame = std::move(f);
    }
};

// Whether the frame's pixels equal the kept copy (rows packed, 4 bytes a pixel).
bool samePixels(const webrtc::DesktopFrame &frame, const std::vector<uint8_t> &kept, int width, int height)
{
    if (frame.size().width() != width || frame.size().height() != height
        || kept.size() != size_t(width) * height * 4)
        return false;
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        if (std::memcmp(frame.data() + size_t(y) * frame.stride(), kept.data() + y * row, row) != 0)
            return false;
    return true;
}

void keepPixels(const webrtc::DesktopFrame &frame, std::vector<uint8_t> &kept)
{
    const int width = frame.size().width();
    const int height = frame.size().height();
    const size_t row = size_t(width) * 4;
    kept.resize(row * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(kept.data() + y * row, frame.data() + size_t(y) * frame.stride(), row);
}

// The kept pixels (BGRA in memory) at the share's size, in I420.
RtcVideoFrame toI420(const std::vector<uint8_t> &pixels, int width, int height, std::vector<uint8_t> &scaled)
{
    const auto [w, h] = shareFrameSize(width, height);
    const uint8_t *src = pixels.data();
    int stride = width * 4;
    if (w != width || h != height) {
        scaled.resize(size_t(w) * h * 4);
        libyuv::ARGBScale(src, stride, width, height, scaled.data(), w * 4, w, h, libyuv::kFilterBox);
        src = scaled.data();
        stride = w * 4;
    }
    RtcVideoFrame out;
    out.width = w;
    out.height = h;
    const int cw = w / 2;
    const int ch = h / 2;
    out.i420.resize(qsizetype(w) * h + 2 * qsizetype(cw) * ch);
    auto *y = reinterpret_cast<uint8_t *>(out.i420.data());
    auto *u = y + size_t(w) * h;
    auto *v = u + size_t(cw) * ch;
    libyuv::ARGBToI420(src, stride, y, w, u, cw, v, cw, w, h);
    return out;
}

class DesktopScreenCapture final : public RtcScreenCapture
{
public:
    DesktopScreenCapture(std::shared_ptr<RtcVideoSource> sink, State state)
        : m_sink(std::move(sink)), m_state(std::move(state))
    {
    }
    ~DesktopScreenCapture() override { endWorker(); }

    std::vector<RtcScreenSource> sources() override
    {
        std::vector<RtcScreenSource> out;
        if (waylandSession()) {
            // The portal's chooser offers the screens.
            out.push_back({0, false, {}, true});
            return out;
        }
        auto options = desktopOptions();
        if (!options)
            return out;
        webrtc::DesktopCapturer::SourceList list;
        if (auto screens = webrtc::DesktopCapturer::CreateScreenCapturer(*options)) {
            if (screens->GetSourceList(&list) && !list.empty()) {
                for (const auto &s : list)
                    out.push_back({qint64(s.id), false, {}});
            } else {
                out.push_back({qint64(webrtc::kFullDesktopScreenId), false, {}});
            }
        }
        list.clear();
        if (auto windows = webrtc::DesktopCapturer::CreateWindowCapturer(*options); windows && windows->GetSourceList(&list))
            for (const auto &s : list)
                if (!s.title.empty())
                    out.push_back({qint64(s.id), true, QString::fromStdString(s.title)});
        return out;
    }

    void select(const RtcScreenSource &source) override
    {
        endWorker();
        {
            std::lock_guard lock(m_lock);
            if (m_stopped)
                return;
            m_quit = false;
            m_running = false;
        }
        m_worker = std::thread([this, source] { run(source); });
    }

    void cancelled() override
    {
        bool running;
        {
            std::lock_guard lock(m_lock);
            running = m_running;
        }
        if (!running)
            m_state(false, std::nullopt);
    }

    void rearm() override
    {
        std::lock_guard lock(m_lock);
        m_stopped = false;
    }

    void stop() override
    {
        {
            std::lock_guard lock(m_lock);
            m_stopped = true;
        }
        endWorker();
    }

private:
    void endWorker()
    {
        {
            std::lock_guard lock(m_lock);
            m_quit = true;
            m_running = false;
        }
        m_wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    // Waits until `until` or a quit; true when asked to quit.
    bool sleepUntil(Clock::time_point until)
    {
        std::unique_lock lock(m_lock);
        return m_wake.wait_until(lock, until, [this] { return m_quit; });
    }

    void fail(const QString &line, const std::optional<QString> &message)
    {
        platform::log(line);
        {
            std::lock_guard lock(m_lock);
            if (m_quit)
                return;
            m_running = false;
        }
        m_state(false, message);
    }

    void run(const RtcScreenSource &source)
    {
        auto options = desktopOptions();
        std::unique_ptr<webrtc::DesktopCapturer> capturer;
        PortalScreenCapturer *portal = nullptr;
        if (options && source.portal) {
            auto made = std::make_unique<PortalScreenCapturer>(*options);
            portal = made.get();
            capturer = std::move(made);
        } else if (options) {
            capturer = source.window ? webrtc::DesktopCapturer::CreateWindowCapturer(*options)
                                     : webrtc::DesktopCapturer::CreateScreenCapturer(*options);
        }
        // The portal's capturer chooses through the portal, not by an id.
        if (!capturer || (!source.portal && !capturer->SelectSource(webrtc::DesktopCapturer::SourceId(source.id)))) {
            fail(QStringLiteral("экран: поток не собрался — ")
                     + (capturer ? QStringLiteral("источника нет")
                                 : source.portal ? QStringLiteral("нет портала") : QStringLiteral("нет экрана X11")),
                 QStringLiteral("Показ экрана не начался"));
            return;
        }
        const auto period = std::chrono::microseconds(1000000 / shareMaxFps);
        FrameTaker taker;
        capturer->Start(&taker);
        auto capturedAt = Clock::now();
        capturer->CaptureFrame();
        // The portal's first frame comes once the user chose in its chooser
        // and the stream runs; until then the library says "not yet".
        std::optional<Clock::time_point> lostAt;
        while (source.portal && taker.result == webrtc::DesktopCapturer::Result::ERROR_TEMPORARY) {
            if (portalEnded(*portal, lostAt, QStringLiteral("Показ экрана не начался")))
                return;
            if (sleepUntil(capturedAt + period))
                return;
            capturedAt = Clock::now();
            capturer->CaptureFrame();
        }
        if (taker.result != webrtc::DesktopCapturer::Result::SUCCESS || !taker.frame) {
            fail(source.portal ? QStringLiteral("экран: портал не дал поток")
                               : QStringLiteral("экран: поток не пошёл — кадр не снялся"),
                 QStringLiteral("Показ экрана не начался"));
            return;
        }
        platform::log(source.portal ? QStringLiteral("экран: поток портала, %1×%2")
                                          .arg(taker.frame->size().width())
                                          .arg(taker.frame->size().height())
                                    : QStringLiteral("экран: поток X11"));
        {
            std::lock_guard lock(m_lock);
            if (m_quit)
                return;
            m_running = true;
        }
        m_state(true, std::nullopt);

        // Pictures are taken at most `shareMaxFps` a second and stamped with
        // the moment they were taken; one that did not change is not sent
        // again until `shareRepeatMs` after the last send.
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> scaled;
        RtcVideoFrame last;
        Clock::time_point lastAt;
        const auto repeat = std::chrono::milliseconds(shareRepeatMs);
        for (;;) {
            if (taker.frame) {
                const auto &frame = *taker.frame;
                const int width = frame.size().width();
                const int height = frame.size().height();
                if (last.i420.isEmpty() || !samePixels(frame, pixels, width, height)) {
                    keepPixels(frame, pixels);
                    last = toI420(pixels, width, height, scaled);
                    send(last, lastAt, capturedAt);
                } else if (capturedAt - lastAt >= repeat) {
                    send(last, lastAt, capturedAt);
                }
                taker.frame.reset();
            } else if (!last.i420.isEmpty() && capturedAt - lastAt >= repeat) {
                send(last, lastAt, capturedAt);
            }
            if (sleepUntil(capturedAt + period))
                return;
            capturedAt = Clock::now();
            capturer->CaptureFrame();
            if (taker.result == webrtc::DesktopCapturer::Result::ERROR_PERMANENT) {
                fail(QStringLiteral("экран: поток остановлен — источник пропал"), QStringLiteral("Показ экрана прервался"));
                return;
            }
            if (portal && portalEnded(*portal, lostAt, QStringLiteral("Показ экрана прервался")))
                return;
        }
    }

    // Whether the portal's share ended, reported as it ended: the user's stop
    // from the desktop's indicator with that reason, a lost stream with
    // `lostMessage` once the desktop had its moment to say it was the user.
    bool portalEnded(const PortalScreenCapturer &portal, std::optional<Clock::time_point> &lostAt,
                     const QString &lostMessage)
    {
        switch (portal.end()) {
        case PortalScreenCapturer::End::none:
            return false;
        case PortalScreenCapturer::End::closed:
            fail(QStringLiteral("экран: поток остановлен — показ закончен на рабочем столе"),
                 QStringLiteral("Показ экрана остановлен на рабочем столе"));
            return true;
        case PortalScreenCapturer::End::lost:
            if (!lostAt)
                lostAt = Clock::now();
            if (Clock::now() - *lostAt < closeGrace)
                return false;
            fail(QStringLiteral("экран: поток остановлен — поток PipeWire пропал"), lostMessage);
            return true;
        }
        return false;
    }

    void send(RtcVideoFrame &frame, Clock::time_point &lastAt, Clock::time_point at)
    {
        lastAt = at;
        frame.timestampUs = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
        m_sink->pushFrame(frame);
    }

    std::shared_ptr<RtcVideoSource> m_sink;
    State m_state;
    std::mutex m_lock; // guards the three flags below
    bool m_stopped = false;
    bool m_quit = false;
    bool m_running = false;
    std::condition_variable m_wake;
    std::thread m_worker;
};

} // namespace

std::unique_ptr<RtcScreenCapture> makeDesktopScreenCapture(std::shared_ptr<RtcVideoSource> sink,
                                                           RtcScreenCapture::State state)
{
    return std::make_unique<DesktopScreenCapture>(std::move(sink), std::move(state));
}

} // namespace dunmar::calls
