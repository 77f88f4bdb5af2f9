#pragma once

#include "platform/Timer.h"

#include <QObject>

#include <qcorotask.h>

#include <coroutine>
#include <memory>

namespace dunmar {

// The handle of one playing demo: its waits run on the process clock and a
// cancel ends the wait in progress at once, and every later wait at once too.
// One coroutine waits at a time; the demo's steps share the handle, which is
// always held by a shared pointer.
class DemoRun : public std::enable_shared_from_this<DemoRun>
{
public:
    DemoRun();
    ~DemoRun();
    DemoRun(const DemoRun &) = delete;
    DemoRun &operator=(const DemoRun &) = delete;

    bool cancelled() const { return m_cancelled; }
    // Ends the wait in progress, which resumes right here.
    void cancel();

    struct Wait
    {
        DemoRun *run;
        bool await_ready() const noexcept { return run->m_cancelled || run->m_done; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { run->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };
    // Sleeps ms on the process clock; returns at once once cancelled.
    Wait wait(qint64 ms);
    // Waits until the task has ended or the run is cancelled, whichever comes
    // first; a task left behind runs out on its own.
    Wait waitFor(QCoro::Task<> task);

private:
    void wake();
    static QCoro::Task<> watch(QCoro::Task<> task, std::weak_ptr<bool> alive, DemoRun *run, quint64 generation);

    bool m_cancelled = false;
    bool m_done = false; // the awaited task ended before the wait began
    quint64 m_generation = 0;
    Timer m_timer;
    std::coroutine_handle<> m_waiting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace dunmar
