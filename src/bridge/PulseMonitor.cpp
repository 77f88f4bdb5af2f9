#include "PulseMonitor.h"

#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace dunmar::bridge {

PulseMonitor::~PulseMonitor() { stop(); }

bool PulseMonitor::start(Handlers handlers)
{
    stop();
    m_handlers = std::move(handlers);
    m_started = false;
    m_ended = false;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Dunmar system audio");
    if (!m_context) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return false;
    }
    pa_context_set_state_callback(m_context, &PulseMonitor::contextState, this);
    pa_threaded_mainloop_lock(m_loop);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        finish(Event::Failed, pa_strerror(pa_context_errno(m_context)));
    pa_threaded_mainloop_unlock(m_loop);
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        stop();
        return false;
    }
    return true;
}

void PulseMonitor::stop()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    m_ended = true;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    m_handlers = {};
}

void PulseMonitor::finish(Event how, const std::string &reason)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_handlers.event)
        m_handlers.event(m_started ? Event::Stopped : how, reason);
}

void PulseMonitor::contextState(pa_context *c, void *data)
{
    auto *self = static_cast<PulseMonitor *>(data);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
        const pa_sample_spec spec {PA_SAMPLE_S16LE, 16000, 1};
        self->m_stream = pa_stream_new(c, "Dunmar system audio", &spec, nullptr);
        if (!self->m_stream) {
            self->finish(Event::Failed, pa_strerror(pa_context_errno(c)));
            return;
        }
        pa_stream_set_state_callback(self->m_stream, &PulseMonitor::streamState, self);
        pa_stream_set_read_callback(self->m_stream, &PulseMonitor::streamRead, self);
        // Blocks of about 50 ms keep the wake-ups few and the latency small.
        pa_buffer_attr attr {};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = 16000 * 2 / 20;
        if (pa_stream_connect_record(self->m_stream, "@DEFAULT_MONITOR@", &attr,
                                     PA_STREAM_ADJUST_LATENCY) < 0)
            self->finish(Event::Failed, pa_strerror(pa_context_errno(c)));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->finish(Event::Failed, pa_strerror(pa_context_errno(c)));
        break;
    default:
        break;
    }
}

void PulseMonitor::streamState(pa_stream *s, void *data)
{
    auto *self = static_cast<PulseMonitor *>(data);
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        if (!self->m_started && !self->m_ended) {
            self->m_started = true;
            if (self->m_handlers.event)
                self->m_handlers.event(Event::Started, {});
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        self->finish(Event::Failed, pa_strerror(pa_context_errno(pa_stream_get_context(s))));
        break;
    default:
        break;
    }
}

void PulseMonitor::streamRead(pa_stream *s, size_t, void *data)
{
    auto *self = static_cast<PulseMonitor *>(data);
    const void *bytes = nullptr;
    size_t size = 0;
    while (pa_stream_readable_size(s) > 0) {
        if (pa_stream_peek(s, &bytes, &size) < 0 || size == 0)
            return;
        // A hole (no data, only a size) is skipped: the clock alignment fills it.
        if (bytes && self->m_handlers.samples && !self->m_ended)
            self->m_handlers.samples(static_cast<const int16_t *>(bytes), int64_t(size / 2));
        pa_stream_drop(s);
    }
}

} // namespace dunmar::bridge
