#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace dunmar {

// A value that arrives once, awaited by any number of coroutines. The first
// resolve() wins; later ones do nothing. Waiters resume on the main thread
// from the event loop, never inside the call that resolves.
template<typename T>
class Pending
{
public:
    Pending() : m_state(std::make_shared<State>()) {}

    bool isResolved() const { return m_state->value.has_value(); }

    void resolve(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        for (std::coroutine_handle<> h : waiters)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    auto operator co_await() const noexcept
    {
        struct Awaiter {
            std::shared_ptr<typename Pending::State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
            T await_resume() const { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

} // namespace dunmar
