#include "calls/CallOutbox.h"

#include "platform/Timer.h"

namespace dunmar::calls {

CallOutbox::CallOutbox(Connected connected, Send send)
    : m_connected(std::move(connected)), m_send(std::move(send)), m_flush(std::make_unique<Timer>())
{
    m_flush->setSingleShot(true);
    QObject::connect(m_flush.get(), &Timer::timeout, [this] { check(); });
}

CallOutbox::~CallOutbox() = default;

bool CallOutbox::flushing() const
{
    return m_flush->isActive();
}

void CallOutbox::send(const QJsonObject &message)
{
    if (m_queue.isEmpty() && !flushing() && m_connected()) {
        m_send(message);
        return;
    }
    m_queue.append(message);
    if (flushing())
        return;
    m_checks = 0;
    m_flush->start(0);
}

void CallOutbox::check()
{
    if (m_checks == maxChecks) {
        m_queue.clear(); // the channel stayed down for the whole span
        return;
    }
    ++m_checks;
    if (m_connected()) {
        const QList<QJsonObject> messages = std::exchange(m_queue, {});
        for (const QJsonObject &message : messages)
            m_send(message);
        return;
    }
    m_flush->start(checkGapMs);
}

void CallOutbox::reset()
{
    m_flush->stop();
    m_queue.clear();
}

} // namespace dunmar::calls
