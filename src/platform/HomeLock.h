#pragma once

#include <QString>

namespace dunmar {

// One writer per home: an exclusive flock on a file in the data folder, held
// while the object lives (for the program, its whole life). The file is opened
// close-on-exec, so no helper program started later keeps the lock.
class HomeLock
{
public:
    enum class State { Held, Taken, Failed };

    // Takes the lock on the file at `path` without waiting. The file is made
    // when missing (and its folder with it); an existing one is never written.
    explicit HomeLock(const QString &path);
    ~HomeLock();
    HomeLock(const HomeLock &) = delete;
    HomeLock &operator=(const HomeLock &) = delete;

    // Held: this process is the home's writer. Taken: another process holds
    // the lock. Failed: the file could not be opened or locked.
    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }

private:
    int m_fd = -1;
    State m_state = State::Failed;
};

} // namespace dunmar
