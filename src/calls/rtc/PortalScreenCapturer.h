#pragma once

// The library's capturer of the desktop portal's stream, which notices how
// the share ends: the portal closing its session (the user stopped it from
// the desktop) and the stream's node leaving PipeWire while the session stays
// (the stream lost), both of which the library itself only logs.

#include "modules/desktop_capture/linux/wayland/base_capturer_pipewire.h"

#include <memory>
#include <mutex>

namespace dunmar::calls {

class PipeWireNodeWatch;

class PortalScreenCapturer final : public webrtc::BaseCapturerPipeWire
{
public:
    enum class End { none, closed, lost };

    explicit PortalScreenCapturer(const webrtc::DesktopCaptureOptions &options);
    ~PortalScreenCapturer() override;

    // Any thread; a closed session wins over the stream's loss it brings.
    End end() const;

    // The portal's reports (on the thread of the default GLib context).
    void OnScreenCastRequestResult(webrtc::xdg_portal::RequestResponse result, uint32_t node, int fd) override;
    void OnScreenCastSessionClosed() override;

private:
    mutable std::mutex m_lock;
    bool m_closed = false;
    std::unique_ptr<PipeWireNodeWatch> m_watch;
};

} // namespace dunmar::calls
