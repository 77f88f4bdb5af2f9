#include "calls/rtc/PipeWireNodeWatch.h"

#include <pipewire/pipewire.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dunmar::calls {

struct PipeWireNodeWatch::Listeners {
    spa_hook core{};
    spa_hook registry{};
};

struct PipeWireNodeWatch::Hooks {
    static void global(void *data, uint32_t id, uint32_t, const char *type, uint32_t, const spa_dict *)
    {
        auto *w = static_cast<PipeWireNodeWatch *>(data);
        if (id == w->m_node && type && std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0)
            w->m_seen.store(true);
    }
    static void globalRemove(void *data, uint32_t id)
    {
        auto *w = static_cast<PipeWireNodeWatch *>(data);
        if (id == w->m_node)
            w->markLost();
    }
    // The first round trip after binding the registry: the remote's globals
    // have all been announced by then.
    static void done(void *data, uint32_t id, int seq)
    {
        auto *w = static_cast<PipeWireNodeWatch *>(data);
        if (id == PW_ID_CORE && seq == w->m_sync && !w->m_seen.load())
            w->markLost();
    }
    // An error on the core itself is the connection's end (the remote went
    // away or refused us).
    static void error(void *data, uint32_t id, int, int, const char *)
    {
        if (id == PW_ID_CORE)
            static_cast<PipeWireNodeWatch *>(data)->markLost();
    }
    static const pw_core_events *coreEvents()
    {
        static const pw_core_events events = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.done = done;
            e.error = error;
            return e;
        }();
        return &events;
    }
    static const pw_registry_events *registryEvents()
    {
        static const pw_registry_events events = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = global;
            e.global_remove = globalRemove;
            return e;
        }();
        return &events;
    }
};


PipeWireNodeWatch::PipeWireNodeWatch(int fd, uint32_t node) : m_node(node)
{
    pw_init(nullptr, nullptr);
    m_listeners = new Listeners;
    m_loop = pw_thread_loop_new("screen-watch", nullptr);
    if (m_loop)
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
    if (!m_context) {
        if (fd >= 0)
            ::close(fd);
        markLost();
        return;
    }
    pw_thread_loop_lock(m_loop);
    if (pw_thread_loop_start(m_loop) == 0) {
        // Takes the descriptor, also on failure.
        m_core = fd >= 0 ? pw_context_connect_fd(m_context, fd, nullptr, 0) : pw_context_connect(m_context, nullptr, 0);
        fd = -1;
    }
    if (fd >= 0)
        ::close(fd);
    if (m_core) {
        pw_core_add_listener(m_core, &m_listeners->core, Hooks::coreEvents(), this);
        m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
        if (m_registry)
            pw_registry_add_listener(m_registry, &m_listeners->registry, Hooks::registryEvents(), this);
        m_sync = pw_core_sync(m_core, PW_ID_CORE, 0);
    }
    if (!m_core || !m_registry)
        markLost();
    pw_thread_loop_unlock(m_loop);
}

PipeWireNodeWatch::~PipeWireNodeWatch()
{
    if (m_loop)
        pw_thread_loop_stop(m_loop);
    if (m_registry) {
        spa_hook_remove(&m_listeners->registry);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_registry));
    }
    if (m_core) {
        spa_hook_remove(&m_listeners->core);
        pw_core_disconnect(m_core);
    }
    if (m_context)
        pw_context_destroy(m_context);
    if (m_loop)
        pw_thread_loop_destroy(m_loop);
    delete m_listeners;
}

} // namespace dunmar::calls
