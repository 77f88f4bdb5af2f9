#pragma once

#include <memory>

namespace dunmar {

class SleepInhibitor;

// Keeps the machine awake while a finished recording is analysed: holds the
// login manager's idle-sleep inhibitor between start() and stop().
class KeepAlive
{
public:
    // Uses the login manager on the system bus unless given another inhibitor.
    explicit KeepAlive(std::unique_ptr<SleepInhibitor> inhibitor = {});
    ~KeepAlive();

    void start();
    void stop();
    bool running() const;

private:
    std::unique_ptr<SleepInhibitor> m_inhibitor;
};

} // namespace dunmar
