#pragma once

#include "calls/rtc/Rtc.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dunmar::calls {

// One screen or window of the desktop that can be shared.
struct RtcScreenSource {
    qint64 id = 0;
    bool window = false;
    QString title; // a window's own title; empty for a screen
    // The desktop's own chooser picks what is shared (a Wayland desktop's
    // portal): the only source offered, chosen without the program's picker.
    bool portal = false;
};

// Shares one screen or window of the desktop into a picture source. Made
// with the source its frames go to and a state callback, which may run on
// any thread: true once capture runs, false when it ended or never began
// (with a message for the user, or none).
class RtcScreenCapture
{
public:
    using State = std::function<void(bool started, const std::optional<QString> &message)>;

    virtual ~RtcScreenCapture() = default;
    // What can be shared now: the screens first, then the windows; empty
    // where nothing can be captured.
    virtual std::vector<RtcScreenSource> sources() = 0;
    // The user chose `source`: capture starts and reports true once it runs
    // (a stop before then wins, and nothing is reported).
    virtual void select(const RtcScreenSource &source) = 0;
    // The user closed the choice: reports false with no message, unless
    // capture already runs.
    virtual void cancelled() = 0;
    // Lets a later `select` start again after a `stop`; called each time the
    // choice is offered.
    virtual void rearm() = 0;
    // Ends capture; nothing is reported.
    virtual void stop() = 0;
};

using RtcScreenCaptureMaker =
    std::function<std::unique_ptr<RtcScreenCapture>(std::shared_ptr<RtcVideoSource> sink, RtcScreenCapture::State state)>;

// Frames are at most this long on their longer side, and at most this many
// a second; an unchanged picture is sent again after `shareRepeatMs`.
constexpr int shareMaxSide = 1920;
constexpr int shareMaxFps = 15;
constexpr int shareRepeatMs = 1000;

// The size a captured picture of `width` × `height` pixels is sent at: never
// enlarged, the longer side at most `shareMaxSide`, both sides even and at
// least 2; a picture under 2 pixels either way counts as 1920 × 1080.
std::pair<int, int> shareFrameSize(int width, int height);

// The desktop's capture through the library's capturers: X11's screens and
// windows; in a Wayland session, the desktop portal's ScreenCast, whose own
// chooser picks a screen and whose PipeWire stream the library reads.
// Nothing can be captured without an X display outside a Wayland session.
std::unique_ptr<RtcScreenCapture> makeDesktopScreenCapture(std::shared_ptr<RtcVideoSource> sink,
                                                           RtcScreenCapture::State state);

} // namespace dunmar::calls
