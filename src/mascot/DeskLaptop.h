#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace dunmar {

// The messages mascot's laptop and its sulk: the first close bounces open,
// from the second the mascot peeks out from behind the lid, from the fourth
// it scolds, and at the eighth close of a run it leaves for five minutes
// (15 s in a demo) and comes back at the idle loop's look. Closes more than
// 25 s apart start a new run. Everything runs on the main thread and waits
// on the process clock; a close cancels the running sulk, whose pending wait
// then ends at once.
class DeskLaptop : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 runGapMs = 25000;
    static constexpr qint64 firstShutMs = 700;
    static constexpr qint64 shortPeekMs = 1300;  // closes 2 and 3
    static constexpr qint64 longPeekMs = 1900;   // from the fourth
    static constexpr qint64 lineStayMs = 800;    // after the lid reopens
    static constexpr qint64 leaveLineMs = 2000;
    static constexpr qint64 awaySeconds = 300;
    static constexpr qint64 demoAwaySeconds = 15;
    static constexpr qint64 lidAfterReturnMs = 1100;
    static constexpr qint64 returnLeadMs = 1000;

    struct State {
        bool closed = false;
        int count = 0;
        std::optional<QDateTime> lastClose; // none: the distant past
        bool angry = false;
        double side = 0;                    // -1, 0 or +1
        std::optional<QString> line;
        bool gone = false;
        bool peeking = false;
    };

    // What the mascot says as it peeks for close n (none for 1 to 3).
    static std::optional<QString> peekLine(int n);
    // "Всё! Ухожу на N минут", N the whole minutes of the absence.
    static QString leaveLine(qint64 seconds);

    // The end of the current absence, shared by every desk for the process.
    static std::optional<QDateTime> goneUntil();
    static void setGoneUntil(std::optional<QDateTime> until);

    explicit DeskLaptop(QObject *parent = nullptr);
    ~DeskLaptop() override;

    const State &state() const { return m_state; }
    // True for the moment a change must show without animation.
    bool snap() const { return m_snap; }
    bool sulking() const { return m_task != 0 && m_running; }

    // Picks the peeking side: -1, 0 or +1 (tests replace it).
    void setSidePicker(std::function<int()> pick) { m_pickSide = std::move(pick); }
    // Whether a demo runs now, for the shorter absence.
    void setDemoRunning(std::function<bool()> running) { m_demoRunning = std::move(running); }

    // One close of the lid; nothing while the mascot is away.
    void poke();
    // A desk that appears during an absence shows the empty place at once.
    void restoreAbsence();
    // The idle loop's look: keeps the absence, and brings the mascot back
    // once at most a second of it is left.
    void look();
    void comeBack();

Q_SIGNALS:
    void changed();

private:
    using Step = std::function<void(bool cancelled)>;
    void wait(quint64 task, qint64 ms, Step next);
    void cancelTask();
    void sulk(quint64 task, int n);
    void peek(int n);
    void reopen();
    void leave(quint64 task, qint64 seconds);
    void dropLine();
    void publish();

    State m_state;
    bool m_snap = false;
    quint64 m_task = 0;     // the running sulk; cancelled once it changes
    bool m_running = false;
    quint64 m_nextTask = 0;
    quint64 m_waitId = 0;
    Step m_pending;
    std::function<int()> m_pickSide;
    std::function<bool()> m_demoRunning;
};

} // namespace dunmar
