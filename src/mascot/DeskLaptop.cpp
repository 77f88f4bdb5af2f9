#include "mascot/DeskLaptop.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace dunmar {

namespace {

std::optional<QDateTime> &absenceEnd()
{
    static std::optional<QDateTime> until;
    return until;
}

QDateTime now()
{
    return Clock::instance().now();
}

} // namespace

std::optional<QString> DeskLaptop::peekLine(int n)
{
    switch (n) {
    case 4: return QCoreApplication::translate("Dunmar", "Эй!");
    case 5: return QCoreApplication::translate("Dunmar", "Не мешайте");
    case 6: return QCoreApplication::translate("Dunmar", "Ну хватит…");
    default: break;
    }
    if (n >= 7)
        return QCoreApplication::translate("Dunmar", "Идите работать!");
    return std::nullopt;
}

QString DeskLaptop::leaveLine(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    return QCoreApplication::translate("Dunmar", "Всё! Ухожу на %1 минут").arg(minutes);
}

std::optional<QDateTime> DeskLaptop::goneUntil()
{
    return absenceEnd();
}

void DeskLaptop::setGoneUntil(std::optional<QDateTime> until)
{
    absenceEnd() = std::move(until);
}

DeskLaptop::DeskLaptop(QObject *parent)
    : QObject(parent)
    , m_pickSide([] { return int(QRandomGenerator::global()->bounded(3)) - 1; })
    , m_demoRunning([] { return false; })
{
}

DeskLaptop::~DeskLaptop() = default;

void DeskLaptop::publish()
{
    Q_EMIT changed();
}

void DeskLaptop::poke()
{
    if (m_state.gone)
        return;
    const QDateTime at = now();
    if (m_state.lastClose && m_state.lastClose->msecsTo(at) > runGapMs)
        m_state.count = 0;
    m_state.count += 1;
    m_state.lastClose = at;
    const int n = m_state.count;
    cancelTask();
    m_state.closed = true;
    const quint64 task = ++m_nextTask;
    m_task = task;
    m_running = true;
    publish();
    sulk(task, n);
}

void DeskLaptop::cancelTask()
{
    m_task = 0;
    m_running = false;
    ++m_waitId;
    if (Step pending = std::exchange(m_pending, {})) {
        // The cancelled wait ends at once, after the caller's own changes.
        Timer::singleShot(0, this, [pending] { pending(true); });
    }
}

void DeskLaptop::wait(quint64 task, qint64 ms, Step next)
{
    if (task != m_task) { // already cancelled: the wait ends at once
        Timer::singleShot(0, this, [next] { next(true); });
        return;
    }
    const quint64 id = ++m_waitId;
    m_pending = next;
    Timer::singleShot(ms, this, [this, id, task] {
        if (id != m_waitId || task != m_task)
            return;
        Step step = std::exchange(m_pending, {});
        if (step)
            step(false);
    });
}

void DeskLaptop::dropLine()
{
    if (!m_state.line)
        return;
    m_state.line.reset();
    publish();
}

void DeskLaptop::sulk(quint64 task, int n)
{
    auto afterReopen = [this, task](bool cancelled) {
        if (cancelled)
            return;
        reopen();
        wait(task, lineStayMs, [this, task](bool cancelled) {
            if (!cancelled)
                dropLine();
            if (task == m_task)
                m_running = false;
        });
    };
    if (n == 1) {
        wait(task, firstShutMs, afterReopen);
        return;
    }
    m_state.side = double(std::clamp(m_pickSide(), -1, 1));
    peek(n);
    wait(task, n <= 3 ? shortPeekMs : longPeekMs, [this, task, n, afterReopen](bool cancelled) {
        if (n >= 8) {
            leave(task, m_demoRunning() ? demoAwaySeconds : awaySeconds);
            return;
        }
        afterReopen(cancelled);
    });
}

void DeskLaptop::peek(int n)
{
    m_state.peeking = true;
    m_state.angry = n > 3;
    m_state.line = peekLine(n);
    publish();
}

void DeskLaptop::reopen()
{
    m_state.peeking = false;
    m_state.closed = false;
    m_state.angry = false;
    m_state.side = 0;
    publish();
}

void DeskLaptop::leave(quint64 task, qint64 seconds)
{
    setGoneUntil(now().addSecs(seconds));
    m_state.count = 0;
    m_state.peeking = false;
    m_state.side = 0;
    m_state.closed = true;
    m_state.angry = true;
    m_state.line = leaveLine(seconds);
    publish();
    // The walk off happens whether or not the wait is cut short.
    wait(task, leaveLineMs, [this, task](bool) {
        m_state.line.reset();
        m_state.angry = false;
        m_state.gone = true;
        if (task == m_task)
            m_running = false;
        publish();
    });
}

void DeskLaptop::restoreAbsence()
{
    const auto until = goneUntil();
    if (!until || *until <= now())
        return;
    m_state.gone = true;
    m_state.closed = true;
    m_snap = true;
    publish();
    m_snap = false;
    publish();
}

void DeskLaptop::look()
{
    const auto until = goneUntil();
    const QDateTime at = now();
    if (!m_state.gone && until && *until > at) {
        m_state.gone = true;
        publish();
    }
    if (until && *until <= at.addMSecs(returnLeadMs))
        comeBack();
}

void DeskLaptop::comeBack()
{
    setGoneUntil(std::nullopt);
    m_state.closed = true;
    m_state.gone = false;
    publish();
    Timer::singleShot(lidAfterReturnMs, this, [this] {
        m_state.closed = false;
        publish();
    });
}

} // namespace dunmar
