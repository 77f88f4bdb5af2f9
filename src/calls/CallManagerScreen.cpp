// Screen sharing from the engine's side: the choice of what to share, the
// screen track on every peer's sender, and the camera's comeback.
#include "calls/CallManager.h"

#include "calls/CallCamera.h"

#include "calls/rtc/Rtc.h"
#include "platform/Log.h"

#include <QCoreApplication>

namespace dunmar::calls {
namespace {
using K = CallPhase::Kind;

const QString screenOffIcon = QStringLiteral("rectangle.on.rectangle.slash");

bool shareMayBegin(K kind)
{
    return kind == K::Connecting || kind == K::Active;
}

bool shareMayRun(K kind)
{
    return kind == K::Outgoing || kind == K::Connecting || kind == K::Active;
}

bool cameraMayReturn(K kind)
{
    return kind == K::Outgoing || kind == K::Incoming || kind == K::Connecting || kind == K::Active;
}

} // namespace

std::shared_ptr<RtcVideoSource> CallManager::screenSource()
{
    if (m_screenSource)
        return m_screenSource;
    if (auto *f = factory())
        m_screenSource = f->createVideoSource(true);
    return m_screenSource;
}

void CallManager::toggleScreenShare()
{
    if (m_sharingScreen || m_screenStarting) {
        if (m_screenShare)
            m_screenShare->stop();
        m_screenPicker->hide();
        stopScreenShare(std::nullopt);
        return;
    }
    if (!m_env.systemUI || !shareMayBegin(m_phase.kind))
        return;
    const auto source = screenSource();
    if (!source)
        return;
    if (!m_screenShare && makeScreenCapture) {
        QPointer<CallManager> self(this);
        const auto call = m_callID;
        // Reports come from the capture's thread; the engine takes them on
        // the main thread, for the call they were made in.
        m_screenShare = makeScreenCapture(source, [self, call](bool started, const std::optional<QString> &message) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, call, started, message] {
                    if (self)
                        self->screenShareEvent(call, started, message);
                },
                Qt::QueuedConnection);
        });
    }
    auto sources = m_screenShare ? m_screenShare->sources() : std::vector<RtcScreenSource>();
    if (sources.empty()) {
        // Nothing is shared that the user did not choose.
        notice(screenOffIcon, tr("Показ экрана здесь недоступен"));
        return;
    }
    setScreenStarting(true);
    m_screenShare->rearm();
    RtcScreenCapture *capture = m_screenShare.get();
    if (sources.size() == 1 && sources.front().portal) {
        // The desktop asks the user itself.
        capture->select(sources.front());
        return;
    }
    m_screenPicker->onChosen = [capture](const RtcScreenSource &chosen) { capture->select(chosen); };
    m_screenPicker->onCancelled = [capture] { capture->cancelled(); };
    m_screenPicker->show(std::move(sources));
}

void CallManager::screenShareEvent(const std::optional<QString> &call, bool started, const std::optional<QString> &message)
{
    if (call != m_callID)
        return;
    if (started)
        screenShareStarted();
    else
        stopScreenShare(message);
}

void CallManager::screenShareStarted()
{
    setScreenStarting(false);
    if (m_sharingScreen)
        return;
    if (!shareMayRun(m_phase.kind) || !m_screenSource) {
        // Too late for this call: the capture must not go on unseen.
        if (m_screenShare)
            m_screenShare->stop();
        return;
    }
    m_cameraBeforeScreen = m_cameraOn;
    // Sharing first, so the senders go from camera to screen without a pause.
    setSharingScreen(true);
    if (m_cameraOn)
        stopCamera();
    swapVideoTracks();
    broadcastMedia();
    platform::log(QStringLiteral("экран: показываю"));
}

void CallManager::stopScreenShare(const std::optional<QString> &message)
{
    setScreenStarting(false);
    if (message)
        notice(screenOffIcon, *message);
    if (!m_sharingScreen)
        return;
    // Whoever ends the share (the control, the banner, the capture itself),
    // the capture ends with it.
    if (m_screenShare)
        m_screenShare->stop();
    m_screenPicker->hide();
    setSharingScreen(false);
    // The camera first, so the senders go back to it without a pause.
    if (m_cameraBeforeScreen && cameraMayReturn(m_phase.kind))
        startCamera();
    swapVideoTracks();
    m_cameraBeforeScreen = false;
    broadcastMedia();
    platform::log(QStringLiteral("экран: показ закончен"));
}

void CallManager::swapVideoTracks()
{
    for (auto *p : m_peers)
        swapVideoTrack(p);
}

void CallManager::endScreenShare()
{
    if (m_screenShare)
        m_screenShare->stop();
    m_screenShare.reset();
    m_screenPicker->hide();
    m_screenSource.reset();
    m_cameraBeforeScreen = false;
}

} // namespace dunmar::calls
