#include "calls/rtc/PortalScreenCapturer.h"

#include "calls/rtc/PipeWireNodeWatch.h"

#include "modules/desktop_capture/linux/wayland/shared_screencast_stream.h"

namespace dunmar::calls {

PortalScreenCapturer::PortalScreenCapturer(const webrtc::DesktopCaptureOptions &options)
    : webrtc::BaseCapturerPipeWire(options, webrtc::CaptureType::kScreen)
{
}

PortalScreenCapturer::~PortalScreenCapturer() = default;

PortalScreenCapturer::End PortalScreenCapturer::end() const
{
    std::lock_guard lock(m_lock);
    if (m_closed)
        return End::closed;
    return m_watch && m_watch->lost() ? End::lost : End::none;
}

void PortalScreenCapturer::OnScreenCastRequestResult(webrtc::xdg_portal::RequestResponse result, uint32_t node, int fd)
{
    // The library's stream speaks over the portal's connection, which is
    // its alone; the watch sees the same node ids over a connection of its
    // own to the session's PipeWire. In the program the library's own
    // stand-ins answer for PipeWire's calls, the watch's too, once the
    // library has loaded PipeWire.
    if (result == webrtc::xdg_portal::RequestResponse::kSuccess && webrtc::InitPipewireStubs()) {
        auto watch = std::make_unique<PipeWireNodeWatch>(-1, node);
        std::lock_guard lock(m_lock);
        m_watch = std::move(watch);
    }
    webrtc::BaseCapturerPipeWire::OnScreenCastRequestResult(result, node, fd);
}

void PortalScreenCapturer::OnScreenCastSessionClosed()
{
    // Only noted: the capture's own thread ends the share and stops the
    // stream as it lets the capturer go. The library's own handling stops
    // the stream from this thread, which on a busy machine met the capture
    // thread's stop of the same stream and neither returned.
    std::lock_guard lock(m_lock);
    m_closed = true;
}

} // namespace dunmar::calls
