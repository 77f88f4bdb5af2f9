#pragma once

#include <memory>

namespace dunmar {

class SleepInhibitor;
class VoiceFlow;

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

// The flow's analyses hold this one keep-alive; once it is gone the flow's
// calls do nothing.
void keepAnalysesAlive(VoiceFlow &flow, const std::shared_ptr<KeepAlive> &keepAlive);

} // namespace dunmar
