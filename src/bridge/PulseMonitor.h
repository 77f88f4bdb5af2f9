#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace dunmar::bridge {

// Records the monitor of the sound server's default output at 16 kHz mono
// 16-bit through libpulse (PulseAudio, or PipeWire's pulse server). libpulse
// runs its own thread; samples and events are handed over on it.
class PulseMonitor
{
public:
    enum class Event { Started, Stopped, Failed };
    struct Handlers
    {
        std::function<void(const int16_t *, int64_t)> samples;
        std::function<void(Event, const std::string &reason)> event;
    };

    PulseMonitor() = default;
    ~PulseMonitor();
    PulseMonitor(const PulseMonitor &) = delete;
    PulseMonitor &operator=(const PulseMonitor &) = delete;

    // Connects and starts recording. Exactly one of Stopped or Failed ends a
    // run that began (Started comes first when the stream got going). False
    // only when libpulse could not even be set up.
    bool start(Handlers handlers);
    // Disconnects and joins libpulse's thread; no handler runs afterwards.
    void stop();

private:
    static void contextState(pa_context *c, void *self);
    static void streamState(pa_stream *s, void *self);
    static void streamRead(pa_stream *s, size_t bytes, void *self);
    void finish(Event how, const std::string &reason);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Handlers m_handlers;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace dunmar::bridge
