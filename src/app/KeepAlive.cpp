#include "app/KeepAlive.h"

#include "app/DiagLog.h"
#include "platform/SleepInhibitor.h"
#include "voiceflow/VoiceFlow.h"

namespace dunmar {

KeepAlive::KeepAlive(std::unique_ptr<SleepInhibitor> inhibitor)
    : m_inhibitor(inhibitor ? std::move(inhibitor) : std::make_unique<LogindInhibitor>())
{
}

KeepAlive::~KeepAlive()
{
    stop();
}

bool KeepAlive::running() const
{
    return m_inhibitor->held();
}

void KeepAlive::start()
{
    if (m_inhibitor->held())
        return;
    QString error;
    if (m_inhibitor->acquire(QStringLiteral("Разбор записи"), &error))
        diagLog(QStringLiteral("фон: держу разбор беззвучной дорожкой"));
    else
        diagLog(QStringLiteral("фон: беззвучная дорожка не запустилась — ") + error);
}

void KeepAlive::stop()
{
    if (!m_inhibitor->held())
        return;
    m_inhibitor->release();
}

void keepAnalysesAlive(VoiceFlow &flow, const std::shared_ptr<KeepAlive> &keepAlive)
{
    flow.hooks.keepAwake = [weak = std::weak_ptr<KeepAlive>(keepAlive)](bool on) {
        const std::shared_ptr<KeepAlive> keep = weak.lock();
        if (!keep)
            return;
        if (on)
            keep->start();
        else
            keep->stop();
    };
}

} // namespace dunmar
