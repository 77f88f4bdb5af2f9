#include "calls/rtc/PortalScreenCapturer.h"

#include "calls/rtc/PipeWireNodeWatch.h"

#include <fcntl.h>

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
    // The library's stream takes the portal's descriptor; the watch reads
    // the same remote through a copy of it.
    if (result == webrtc::xdg_portal::RequestResponse::kSuccess && fd >= 0) {
        auto watch = std::make_unique<PipeWireNodeWatch>(fcntl(fd, F_DUPFD_CLOEXEC, 3), node);
        std::lock_guard lock(m_lock);
        m_watch = std::move(watch);
    }
    webrtc::BaseCapturerPipeWire::OnScreenCastRequestResult(result, node, fd);
}

void PortalScreenCapturer::OnScreenCastSessionClosed()
{
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
    }
    webrtc::BaseCapturerPipeWire::OnScreenCastSessionClosed();
}

} // namespace dunmar::calls
