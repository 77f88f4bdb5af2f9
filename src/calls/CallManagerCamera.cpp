// The camera of a call: its control, its start and its failure; the video
// sender of each peer and its parameters.
#include "calls/CallManager.h"

#include "calls/CallCamera.h"

namespace dunmar::calls {

void CallManager::toggleCamera()
{
    if (m_cameraOn) {
        stopCamera();
        broadcastMedia();
        return;
    }
    if (m_sharingScreen) {
        m_cameraBeforeScreen = !m_cameraBeforeScreen;
        notice(QStringLiteral("rectangle.on.rectangle"), m_cameraBeforeScreen
                                                             ? tr("Камера включится, когда закончите показ экрана")
                                                             : tr("Камера останется выключенной после показа экрана"));
        return;
    }
    // No camera permission exists here: a camera that cannot run says so.
    startCamera();
    broadcastMedia();
}

void CallManager::startCamera()
{
    if (!m_camera || !m_videoSource)
        return;
    QPointer<CallManager> self(this);
    m_camera->start(m_frontCamera, m_group, [self, call = m_callID](bool ok) {
        if (self)
            self->cameraFailed(call, ok);
    });
    m_videoEnabled = true;
    for (auto *p : m_peers)
        if (p->pc && !m_sharingScreen)
            p->pc->setVideoEnabled(true);
    setCameraOn(true);
}

void CallManager::cameraFailed(const std::optional<QString> &call, bool ok)
{
    if (ok || call != m_callID || !m_cameraOn)
        return;
    notice(QStringLiteral("video.slash.fill"), tr("Камера не найдена"));
    stopCamera();
    broadcastMedia();
}

void CallManager::stopCamera()
{
    if (m_camera)
        m_camera->stop();
    m_videoEnabled = false;
    for (auto *p : m_peers)
        if (p->pc && !m_sharingScreen)
            p->pc->setVideoEnabled(false);
    setCameraOn(false);
}

void CallManager::setLocalPreview(QVideoSink *sink)
{
    m_localPreview = sink;
    if (m_camera)
        m_camera->setPreview(sink);
}

RtcSenderParameters CallManager::videoSenderParameters(bool sharingScreen, bool group)
{
    RtcSenderParameters p;
    p.kind = QStringLiteral("video");
    if (sharingScreen) {
        p.degradation = RtcDegradation::MaintainResolution;
        return p;
    }
    p.degradation = RtcDegradation::Balanced;
    p.maxBitrateBps = group ? 800000 : 2000000;
    p.maxFramerate = 30;
    return p;
}

void CallManager::swapVideoTrack(CallPeer *peer)
{
    if (!peer->pc)
        return;
    const bool screen = m_sharingScreen && m_screenSource;
    if (screen)
        peer->pc->replaceVideoTrack(QStringLiteral("s0"), m_screenSource);
    else
        peer->pc->replaceVideoTrack(QStringLiteral("v0"), m_videoSource);
    peer->pc->setVideoEnabled(screen || m_videoEnabled);
    tuneVideoSender(peer);
}

void CallManager::tuneVideoSender(CallPeer *peer)
{
    if (!peer->pc)
        return;
    const auto senders = peer->pc->senderParameters();
    for (int i = 0; i < int(senders.size()); ++i) {
        if (senders[i].kind != QStringLiteral("video"))
            continue;
        auto p = videoSenderParameters(m_sharingScreen, m_group);
        p.active = senders[i].active;
        peer->pc->setSenderParameters(i, p);
        return;
    }
}

void CallManager::releaseVideo()
{
    if (m_camera) {
        m_camera->stop();
        m_camera->setPreview(nullptr);
    }
    m_camera.reset();
    m_videoSource.reset();
    m_screenSource.reset();
    m_videoEnabled = false;
    setCameraOn(false);
}

} // namespace dunmar::calls
