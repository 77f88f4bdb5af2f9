#pragma once

#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>

namespace dunmar {
class Timer;
}

namespace dunmar::calls {

// Realtime messages of the calls engine in the order they were sent: one
// goes out at once while the channel is connected and nothing waits before
// it; otherwise it waits here. A flush task on the clock looks at the channel
// at once and every 0.3 s, 70 times at most (0 to 20.7 s): connected, it hands
// the whole queue over in order; still down 21 s after it began, it drops the
// queue unsent. At most one flush task runs; the next queued message after it
// starts another.
class CallOutbox
{
public:
    static constexpr qint64 checkGapMs = 300;
    static constexpr int maxChecks = 70;

    using Connected = std::function<bool()>;
    using Send = std::function<void(const QJsonObject &message)>;

    CallOutbox(Connected connected, Send send);
    ~CallOutbox();
    CallOutbox(const CallOutbox &) = delete;
    CallOutbox &operator=(const CallOutbox &) = delete;

    void send(const QJsonObject &message);
    // Drops the queue and stops the flush task (the reset of a call).
    void reset();

    const QList<QJsonObject> &queued() const { return m_queue; }
    bool flushing() const;

private:
    void check();

    Connected m_connected;
    Send m_send;
    QList<QJsonObject> m_queue;
    std::unique_ptr<Timer> m_flush;
    int m_checks = 0; // made by the running flush task
};

} // namespace dunmar::calls
