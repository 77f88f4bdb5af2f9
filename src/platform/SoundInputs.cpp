#include "platform/SoundInputs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <utility>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace dunmar {

SoundInputs::SoundInputs(QObject *parent) : QObject(parent)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        m_failed = true;
        return;
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Dunmar inputs");
    if (!m_context) {
        m_failed = true;
        return;
    }
    pa_context_set_state_callback(m_context, &SoundInputs::contextState, this);
    pa_context_set_subscribe_callback(
        m_context, [](pa_context *c, pa_subscription_event_type_t t, uint32_t i, void *self) { serverEvent(c, t, i, self); },
        this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || pa_threaded_mainloop_start(m_loop) < 0) {
        QMutexLocker lock(&m_mutex);
        m_failed = true;
    }
}

SoundInputs::~SoundInputs()
{
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

SoundInputs &SoundInputs::shared()
{
    static SoundInputs *instance = new SoundInputs(qApp);
    return *instance;
}

SoundInputs::State SoundInputs::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

bool SoundInputs::waitKnown(int ms)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(ms);
    while (!m_state.known && !m_failed)
        if (!m_answered.wait(&m_mutex, deadline))
            break;
    return m_state.known;
}

void SoundInputs::contextState(pa_context *c, void *data)
{
    auto *self = static_cast<SoundInputs *>(data);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        pa_operation_unref(pa_context_subscribe(
            c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE), nullptr, nullptr));
        self->ask();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        QMutexLocker lock(&self->m_mutex);
        self->m_failed = true;
        self->m_answered.wakeAll();
        break;
    }
    default:
        break;
    }
}

void SoundInputs::serverEvent(pa_context *, unsigned, unsigned, void *data)
{
    // Any change of the server or of an input: both are read again, in order.
    static_cast<SoundInputs *>(data)->ask();
}

void SoundInputs::ask()
{
    pa_operation_unref(pa_context_get_server_info(m_context, &SoundInputs::serverInfo, this));
    pa_operation_unref(pa_context_get_source_info_list(m_context, &SoundInputs::sourceInfo, this));
}

void SoundInputs::serverInfo(pa_context *, const pa_server_info *info, void *data)
{
    auto *self = static_cast<SoundInputs *>(data);
    self->m_pendingDefault = info && info->default_source_name ? QByteArray(info->default_source_name) : QByteArray();
}

void SoundInputs::sourceInfo(pa_context *, const pa_source_info *info, int eol, void *data)
{
    auto *self = static_cast<SoundInputs *>(data);
    if (!eol) {
        if (info && info->name) {
            self->m_listing.insert(QByteArray(info->name));
            if (info->monitor_of_sink == PA_INVALID_INDEX)
                self->m_listingMicrophones.insert(QByteArray(info->name));
        }
        return;
    }
    bool changed = false;
    {
        QMutexLocker lock(&self->m_mutex);
        changed = !self->m_state.known || self->m_state.defaultName != self->m_pendingDefault
                  || self->m_state.names != self->m_listing
                  || self->m_state.microphones != self->m_listingMicrophones;
        self->m_state.known = true;
        self->m_state.defaultName = self->m_pendingDefault;
        self->m_state.names = std::exchange(self->m_listing, {});
        self->m_state.microphones = std::exchange(self->m_listingMicrophones, {});
        self->m_answered.wakeAll();
    }
    if (changed)
        QMetaObject::invokeMethod(self, &SoundInputs::changed, Qt::QueuedConnection);
}

} // namespace dunmar
