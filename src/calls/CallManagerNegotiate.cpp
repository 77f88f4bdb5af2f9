// The call's media, the negotiation of each pair of devices, the peers'
// connections and their health, and the microphone.
#include "calls/CallManager.h"

#include "calls/CallCamera.h"
#include "calls/CallMessage.h"
#include "calls/CallRecorder.h"
#include "calls/CallSecurityCode.h"
#include "calls/CallTones.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QCoreApplication>

#include <algorithm>

namespace dunmar::calls {
namespace {
using K = CallPhase::Kind;
using P = CallSignalPayload;

bool negotiating(const CallPhase &phase)
{
    return phase.kind == K::Outgoing || phase.kind == K::Connecting || phase.kind == K::Active;
}

// Asks the library for an offer or an answer of the peer's connection; `then`
// gets it while the peer lives, and a failure is one diagnostics line.
void describe(CallPeer *peer, bool offer, bool restart, std::function<void(const RtcDescription &)> then)
{
    QPointer<CallPeer> guard(peer);
    auto done = [guard, then = std::move(then)](std::optional<RtcDescription> made, const QString &error) {
        if (!guard)
            return;
        if (!made) {
            platform::log(QStringLiteral("звонок: описание не собралось — ") + error);
            return;
        }
        then(*made);
    };
    if (offer)
        peer->pc->createOffer(restart, std::move(done));
    else
        peer->pc->createAnswer(std::move(done));
}

// Applies a local or remote description; `then` runs when it was taken and
// the peer lives, a refusal is one diagnostics line.
void apply(CallPeer *peer, bool local, const RtcDescription &description, std::function<void()> then)
{
    QPointer<CallPeer> guard(peer);
    auto done = [guard, then = std::move(then)](const QString &error) {
        if (!guard)
            return;
        if (!error.isEmpty()) {
            platform::log(QStringLiteral("звонок: описание не принято — ") + error);
            return;
        }
        then();
    };
    if (local)
        peer->pc->setLocalDescription(description, std::move(done));
    else
        peer->pc->setRemoteDescription(description, std::move(done));
}
} // namespace

bool CallManager::offersTo(const QString &own, const QString &other)
{
    const auto a = own.normalized(QString::NormalizationForm_C).toUcs4();
    const auto b = other.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

void CallManager::sendPayload(const QString &to, CallSignalPayload payload)
{
    payload.device = m_env.device;
    sendSignal(to, payload.toJson());
}

void CallManager::setUpMedia(bool camera)
{
    if (!factory()) {
        platform::log(QStringLiteral("звонок: WebRTC недоступен — соединения не будет"));
        return;
    }
    // The audio, and the camera's source with its track "v0", off until the camera runs.
    m_videoSource = m_factory->createVideoSource(false);
    m_videoEnabled = false;
    if (m_videoSource && (m_env.makeCamera || m_env.systemUI)) {
        m_camera = m_env.makeCamera ? m_env.makeCamera(m_videoSource) : CallCamera::create(m_videoSource);
        if (m_camera && m_localPreview)
            m_camera->setPreview(m_localPreview);
    }
    m_mediaReady = true;
    if (camera)
        startCamera();
    for (const auto &[account, device] : std::exchange(m_pendingJoins, {}))
        handlePeerJoin(account, device);
}

void CallManager::setAudioAllowed(bool on)
{
    // Permission is only given through the factory made for the call.
    if (auto *f = on ? factory() : m_factory.get())
        f->audio().setAllowed(on);
}

void CallManager::closePeers()
{
    for (auto *peer : QList<CallPeer *>(m_peers))
        removePeer(peer);
    m_mediaReady = false;
    releaseVideo();
}

void CallManager::handlePeerJoin(const QString &account, const QString &device)
{
    if (!negotiating(m_phase) || device.isEmpty())
        return;
    if (!m_mediaReady) {
        m_pendingJoins.append({account, device});
        return;
    }
    m_joinedAny = true;
    if (m_phase.kind == K::Outgoing) {
        if (m_tones)
            m_tones->stop();
        setPhase({K::Connecting, {}});
    }
    if (auto *existing = peer(account)) {
        if (existing->device() == device)
            return;
        removePeer(existing);
    }
    if (offersTo(ownAccount(), account)) {
        if (auto *made = makePeer(account, device, true))
            makeOffer(made, false);
        return;
    }
    const auto key = account + device;
    if (m_helloSent.contains(key))
        return;
    m_helloSent.insert(key);
    sendPayload(account, P::of(P::join, device));
}

void CallManager::handleNegotiation(const QString &type, const QString &from, const QJsonObject &data)
{
    const auto payload = P::fromJson(data);
    if (!payload)
        return;
    if (type == P::offer) {
        offerArrived(from, *payload);
    } else if (type == P::answer) {
        answerArrived(from, *payload);
    } else if (type == P::ice) {
        iceArrived(from, *payload);
    } else if (type == P::restart) {
        auto *p = peer(from);
        if (p && p->offerer)
            makeOffer(p, true);
    }
}

CallPeer *CallManager::makePeer(const QString &account, const QString &device, bool offerer)
{
    auto *f = factory();
    if (!f)
        return nullptr;
    RtcConfig config;
    for (const auto &server : m_ice)
        config.iceServers.push_back({server.urls, server.username.value_or(QString()), server.credential.value_or(QString())});
    QPointer<CallManager> self(this);
    RtcConnectionEvents events;
    events.iceState = [self, account](RtcIceState state) {
        if (self)
            self->iceStateChanged(account, state);
    };
    events.candidate = [self, account](const RtcCandidate &candidate) {
        if (self)
            self->localCandidate(account, candidate);
    };
    auto pc = f->createConnection(config, std::move(events));
    if (!pc)
        return nullptr;
    // Sound and picture in streams of their own: the library keeps the tracks
    // of one stream in step, and would hold the sound back seconds for video
    // a loaded machine decodes late. Late video drops frames instead.
    if (m_mediaReady && pc->addAudioTrack(QStringLiteral("a0"), {QStringLiteral("dunmar-audio")}))
        pc->setAudioEnabled(!m_muted);
    // One video sender, even without a picture, so the other side's video
    // comes; a device joining during a share gets the screen at once.
    if (m_mediaReady) {
        const bool screen = m_sharingScreen && m_screenSource;
        if (pc->addVideoTrack(screen ? QStringLiteral("s0") : QStringLiteral("v0"), {QStringLiteral("dunmar-video")},
                              screen ? m_screenSource : m_videoSource))
            pc->setVideoEnabled(screen || m_videoEnabled);
    }
    pc->setBitrates(std::nullopt, m_group ? 600000 : 1000000, std::nullopt);
    auto *made = new CallPeer(account, device, displayName(account));
    pc->setRemoteVideoSink([relay = made->remoteVideo](const RtcVideoFrame &frame) {
        relay->show(toVideoFrame(frame));
    });
    made->pc = std::move(pc);
    made->offerer = offerer;
    addPeer(made);
    tuneVideoSender(made);
    startWatchdog();
    return made;
}

void CallManager::makeOffer(CallPeer *peer, bool restart)
{
    if (!peer->pc)
        return;
    if (restart) {
        platform::log(QStringLiteral("звонок: перезапуск связи"));
        peer->pc->restartIce();
    }
    describe(peer, true, restart, [this, peer](const RtcDescription &offer) {
        apply(peer, true, offer, [this, peer, sdp = offer.sdp] {
            if (!m_peers.contains(peer))
                return;
            sendPayload(peer->account(), P::description(P::offer, sdp, peer->device()));
            flushLocalIce(peer);
        });
    });
}

void CallManager::offerArrived(const QString &from, const CallSignalPayload &offer)
{
    if (!negotiating(m_phase))
        return;
    auto *p = peer(from);
    if (p && p->device() != offer.device) {
        removePeer(p);
        p = nullptr;
    }
    if (!p)
        p = makePeer(from, offer.device, false);
    if (!p)
        return;
    m_joinedAny = true;
    apply(p, false, {RtcSdpType::Offer, offer.sdp}, [this, p] {
        p->hasRemote = true;
        drainPendingIce(p);
        describe(p, false, false, [this, p](const RtcDescription &answer) {
            apply(p, true, answer, [this, p, sdp = answer.sdp] {
                sendPayload(p->account(), P::description(P::answer, sdp, p->device()));
                flushLocalIce(p);
                peerNegotiated(p);
            });
        });
    });
}

void CallManager::answerArrived(const QString &from, const CallSignalPayload &answer)
{
    auto *p = peer(from);
    if (!p || p->device() != answer.device || !p->pc || p->pc->signalingState() != RtcSignalingState::HaveLocalOffer)
        return;
    apply(p, false, {RtcSdpType::Answer, answer.sdp}, [this, p] {
        p->hasRemote = true;
        drainPendingIce(p);
        peerNegotiated(p);
    });
}

void CallManager::iceArrived(const QString &from, const CallSignalPayload &ice)
{
    auto *p = peer(from);
    if (!p || p->device() != ice.device || !p->pc)
        return;
    const RtcCandidate candidate{ice.candidate, ice.index, ice.mid.value_or(QString())};
    if (p->hasRemote)
        p->pc->addIceCandidate(candidate, [](const QString &) {});
    else
        p->pendingIce.push_back(candidate);
}

void CallManager::drainPendingIce(CallPeer *peer)
{
    for (const auto &candidate : std::exchange(peer->pendingIce, {}))
        peer->pc->addIceCandidate(candidate, [](const QString &) {});
}

void CallManager::localCandidate(const QString &account, const RtcCandidate &candidate)
{
    auto *p = peer(account);
    if (!p)
        return;
    auto payload = P::iceCandidate(candidate.candidate, candidate.mlineIndex,
                                   candidate.mid.isEmpty() ? std::nullopt : std::optional(candidate.mid), p->device());
    if (p->described)
        sendPayload(account, payload);
    else
        p->localIce.append(payload);
}

void CallManager::flushLocalIce(CallPeer *peer)
{
    peer->described = true;
    for (const auto &payload : std::exchange(peer->localIce, {}))
        sendPayload(peer->account(), payload);
}

void CallManager::peerNegotiated(CallPeer *peer)
{
    const auto local = peer->pc->localDescription();
    const auto remote = peer->pc->remoteDescription();
    if (local && remote) {
        const auto mine = sdpFingerprint(local->sdp);
        const auto theirs = sdpFingerprint(remote->sdp);
        // No code from a side that states no fingerprint, or an empty one.
        if (mine && theirs)
            if (const auto code = callSecurityCode(*mine, *theirs))
                peer->setCode(code);
    }
    sendPayload(peer->account(), P::mediaFlags(m_cameraOn || m_sharingScreen, m_muted, m_sharingScreen, peer->device()));
    if (m_recording)
        sendPayload(peer->account(), P::recordingFlag(true, peer->device()));
    if (m_sharingScreen)
        swapVideoTrack(peer);
    else
        tuneVideoSender(peer);
}

void CallManager::broadcastMedia()
{
    for (auto *p : QList<CallPeer *>(m_peers))
        sendPayload(p->account(), P::mediaFlags(m_cameraOn || m_sharingScreen, m_muted, m_sharingScreen, p->device()));
}

void CallManager::setMuted(bool on)
{
    if (m_muted != on) {
        m_muted = on;
        Q_EMIT mutedChanged();
    }
    for (auto *p : m_peers)
        if (p->pc)
            p->pc->setAudioEnabled(!on);
    if (m_recorder) // a muted microphone records silence
        m_recorder->setMicMuted(on);
    broadcastMedia();
}

void CallManager::iceStateChanged(const QString &account, RtcIceState state)
{
    auto *p = peer(account);
    if (!p)
        return;
    switch (state) {
    case RtcIceState::Connected:
    case RtcIceState::Completed:
        p->setConnected(true);
        p->setReconnecting(false);
        p->lostAt.reset();
        if (m_phase.kind == K::Active)
            return;
        setPhase({K::Active, {}});
        setStartedAt(Clock::instance().now());
        if (m_tones)
            m_tones->stop();
        m_ringTimer->stop();
        m_connectTimer->stop();
        platform::log(QStringLiteral("звонок: соединились"));
        if (m_env.systemUI && m_factory) {
            if (m_chime.empty()) {
                const auto samples = CallTones::chimeSamples(CallTones::Effect::Connected, CallAudio::sampleRate);
                m_chime.assign(samples.begin(), samples.end());
            }
            m_factory->audio().playChime(m_chime, 0.32f, 0.8);
            if (!m_recording && SettingsSuite::standard()->boolValue(QStringLiteral("callAutoAnalyze")).value_or(false)) {
                startRecording();
                if (m_recording)
                    notice(QStringLiteral("waveform"), tr("Звонок записывается для разбора — собеседник видит отметку"));
            }
        }
        return;
    case RtcIceState::Failed:
        p->setReconnecting(true);
        if (!p->lostAt)
            p->lostAt = Clock::instance().now();
        restartPeer(p);
        return;
    case RtcIceState::Disconnected: {
        p->setReconnecting(true);
        if (!p->lostAt)
            p->lostAt = Clock::instance().now();
        // A short drop often heals itself; restart only when it lasts.
        QPointer<CallManager> self(this);
        Timer::singleShot(restartAfterMs, p, [self, p] {
            if (self && self->m_peers.contains(p) && p->pc && p->pc->iceState() == RtcIceState::Disconnected)
                self->restartPeer(p);
        });
        return;
    }
    case RtcIceState::New:
    case RtcIceState::Checking:
    case RtcIceState::Closed:
        return;
    }
}

void CallManager::restartPeer(CallPeer *peer)
{
    if (peer->offerer)
        makeOffer(peer, true);
    else
        sendPayload(peer->account(), P::of(P::restart, peer->device()));
}

void CallManager::startWatchdog()
{
    if (!m_watchdog->isActive())
        m_watchdog->start();
}

void CallManager::watch()
{
    const auto now = Clock::instance().now();
    for (auto *p : QList<CallPeer *>(m_peers)) {
        const bool lostTooLong = p->lostAt && p->lostAt->msecsTo(now) > lostMs;
        const bool neverCame = !p->connected() && !p->lostAt && p->createdAt.msecsTo(now) > lostMs;
        if (lostTooLong || neverCame)
            removePeer(p);
    }
    if (!m_peers.isEmpty() || m_phase.kind != K::Active)
        return;
    if (m_callID)
        send(CallMessage::hangup(*m_callID).toJson());
    finish(QCoreApplication::translate("CallManager", "Связь потеряна"), false, EndKind::Failed);
}

} // namespace dunmar::calls
