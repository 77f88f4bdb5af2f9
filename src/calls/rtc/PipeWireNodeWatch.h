#pragma once

#include <atomic>
#include <cstdint>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_registry;

namespace dunmar::calls {

// Watches one node of a PipeWire remote from a connection of its own, on a
// thread of its own: the node counts as lost once it leaves the remote, when
// it was not there at all, or when the connection to the remote ends.
class PipeWireNodeWatch
{
public:
    // Takes the connection `fd` (a socket to a remote of its own, closed
    // with the watch), or with -1 connects to the default remote.
    PipeWireNodeWatch(int fd, uint32_t node);
    ~PipeWireNodeWatch();
    PipeWireNodeWatch(const PipeWireNodeWatch &) = delete;
    PipeWireNodeWatch &operator=(const PipeWireNodeWatch &) = delete;

    // Any thread.
    bool lost() const { return m_lost.load(); }
    // Whether the node was seen on the remote (once its list was read).
    bool seen() const { return m_seen.load(); }

private:
    struct Hooks;
    void markLost() { m_lost.store(true); }

    const uint32_t m_node;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_seen{false};
    int m_sync = 0;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_registry *m_registry = nullptr;
    struct Listeners;
    Listeners *m_listeners = nullptr;
};

} // namespace dunmar::calls
