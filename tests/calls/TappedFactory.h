#pragma once
// The library's factory over a call audio device the caller keeps, so a test
// or a bench can listen to its playout; loopback only.
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/Rtc.h"

#include <memory>

namespace dunmar::calls::test {

class TappedFactory final : public RtcFactory
{
public:
    explicit TappedFactory(CallAudio &audio) : m_factory(makeWebRtcFactory(audio, {.loopbackOnly = true})) {}
    bool ready() const { return m_factory != nullptr; }
    RtcAudio &audio() override { return m_factory->audio(); }
    std::shared_ptr<RtcVideoSource> createVideoSource(bool screencast) override
    {
        return m_factory->createVideoSource(screencast);
    }
    std::unique_ptr<RtcConnection> createConnection(const RtcConfig &config, RtcConnectionEvents events) override
    {
        return m_factory->createConnection(config, std::move(events));
    }

    // An engine's factory maker over `audio`: none when the library cannot be had.
    static auto maker(CallAudio &audio)
    {
        return [&audio](const CallAudio::Source &) -> std::unique_ptr<RtcFactory> {
            auto made = std::make_unique<TappedFactory>(audio);
            if (!made->ready())
                return nullptr;
            return made;
        };
    }

private:
    std::unique_ptr<RtcFactory> m_factory;
};

} // namespace dunmar::calls::test
