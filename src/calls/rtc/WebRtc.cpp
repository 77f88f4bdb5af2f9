// The calls engine's WebRTC: the library's factory, connections, audio
// track and video behind the plain interface of Rtc.h.
#include "calls/rtc/Rtc.h"

#include "calls/rtc/CallAudio.h"
#include "calls/rtc/CallAudioDevice.h"
#include "calls/rtc/RtcTime.h"

#include "platform/Log.h"

#include <QObject>

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/jsep.h>
#include <api/make_ref_counted.h>
#include <api/peer_connection_interface.h>
#include <api/stats/rtcstats_objects.h>
#include <api/transport/bitrate_settings.h>
#include <api/video/i420_buffer.h>
#include <api/video/video_frame.h>
#include <api/video/video_sink_interface.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <media/base/adapted_video_track_source.h>
#include <modules/audio_device/include/audio_device.h>
#include <modules/audio_processing/include/audio_processing.h>
#include <rtc_base/logging.h>
#include <rtc_base/ssl_adapter.h>
#include <rtc_base/thread.h>
#include <rtc_base/time_utils.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace dunmar::calls {

namespace {

std::string text(const QString &s)
{
    return s.toStdString();
}

QString qtext(const std::string &s)
{
    return QString::fromStdString(s);
}

QString errorText(const webrtc::RTCError &error)
{
    const QString message = QString::fromUtf8(error.message());
    return message.isEmpty() ? QStringLiteral("ошибка WebRTC") : message;
}

webrtc::SdpType sdpType(RtcSdpType type)
{
    return type == RtcSdpType::Offer ? webrtc::SdpType::kOffer : webrtc::SdpType::kAnswer;
}

std::optional<RtcDescription> toDescription(const webrtc::SessionDescriptionInterface *description)
{
    if (!description)
        return std::nullopt;
    const webrtc::SdpType type = description->GetType();
    if (type != webrtc::SdpType::kOffer && type != webrtc::SdpType::kAnswer)
        return std::nullopt;
    std::string sdp;
    if (!description->ToString(&sdp))
        return std::nullopt;
    return RtcDescription{type == webrtc::SdpType::kOffer ? RtcSdpType::Offer : RtcSdpType::Answer, qtext(sdp)};
}

RtcIceState iceState(webrtc::PeerConnectionInterface::IceConnectionState state)
{
    using S = webrtc::PeerConnectionInterface::IceConnectionState;
    switch (state) {
    case S::kIceConnectionNew: return RtcIceState::New;
    case S::kIceConnectionChecking: return RtcIceState::Checking;
    case S::kIceConnectionConnected: return RtcIceState::Connected;
    case S::kIceConnectionCompleted: return RtcIceState::Completed;
    case S::kIceConnectionFailed: return RtcIceState::Failed;
    case S::kIceConnectionDisconnected: return RtcIceState::Disconnected;
    case S::kIceConnectionClosed:
    case S::kIceConnectionMax: break;
    }
    return RtcIceState::Closed;
}

RtcSignalingState signalingState(webrtc::PeerConnectionInterface::SignalingState state)
{
    using S = webrtc::PeerConnectionInterface::SignalingState;
    switch (state) {
    case S::kStable: return RtcSignalingState::Stable;
    case S::kHaveLocalOffer: return RtcSignalingState::HaveLocalOffer;
    case S::kHaveLocalPrAnswer: return RtcSignalingState::HaveLocalAnswer;
    case S::kHaveRemoteOffer: return RtcSignalingState::HaveRemoteOffer;
    case S::kHaveRemotePrAnswer: return RtcSignalingState::HaveRemoteAnswer;
    case S::kClosed: break;
    }
    return RtcSignalingState::Closed;
}

QString mediaKind(cricket::MediaType type)
{
    return type == cricket::MEDIA_TYPE_VIDEO ? QStringLiteral("video") : QStringLiteral("audio");
}

// Runs work on the thread of `context` while `alive` holds; `alive` is only
// read and cleared on that thread, so nothing runs after a close.
class Hop
{
public:
    Hop(QObject *context, std::shared_ptr<bool> alive) : m_context(context), m_alive(std::move(alive)) {}
    void operator()(std::function<void()> work) const
    {
        QMetaObject::invokeMethod(
            m_context,
            [alive = m_alive, work = std::move(work)] {
                if (*alive)
                    work();
            },
            Qt::QueuedConnection);
    }

private:
    QObject *m_context;
    std::shared_ptr<bool> m_alive;
};

webrtc::DegradationPreference degradation(RtcDegradation d)
{
    using D = webrtc::DegradationPreference;
    switch (d) {
    case RtcDegradation::Balanced: return D::BALANCED;
    case RtcDegradation::MaintainResolution: return D::MAINTAIN_RESOLUTION;
    case RtcDegradation::MaintainFramerate: return D::MAINTAIN_FRAMERATE;
    case RtcDegradation::Disabled: break;
    }
    return D::DISABLED;
}

RtcDegradation degradation(webrtc::DegradationPreference d)
{
    using D = webrtc::DegradationPreference;
    switch (d) {
    case D::BALANCED: return RtcDegradation::Balanced;
    case D::MAINTAIN_RESOLUTION: return RtcDegradation::MaintainResolution;
    case D::MAINTAIN_FRAMERATE: return RtcDegradation::MaintainFramerate;
    case D::DISABLED: break;
    }
    return RtcDegradation::Disabled;
}

// The library's picture source that our frames are pushed into; scaled
// down when the encoder asks for less.
class PushedVideoSource : public rtc::AdaptedVideoTrackSource
{
public:
    explicit PushedVideoSource(bool screencast) : m_screencast(screencast) {}

    void push(const RtcVideoFrame &frame)
    {
        const int w = frame.width, h = frame.height;
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        if (w <= 0 || h <= 0 || frame.i420.size() < qsizetype(w) * h + 2 * qsizetype(cw) * ch)
            return;
        const auto *y = reinterpret_cast<const uint8_t *>(frame.i420.constData());
        const uint8_t *u = y + ptrdiff_t(w) * h;
        const uint8_t *v = u + ptrdiff_t(cw) * ch;
        const rtc::scoped_refptr<webrtc::I420Buffer> buffer = webrtc::I420Buffer::Copy(w, h, y, w, u, cw, v, cw);
        std::lock_guard lock(m_pushMutex);
        handOn(buffer);
    }

    // The last frame again when none was handed on for a while (see
    // longestVideoPauseUs); black while the track is off, as any frame is.
    void repeatIfQuiet()
    {
        std::lock_guard lock(m_pushMutex);
        if (m_last && videoRepeatDue(m_lastStamp, rtc::TimeMicros()))
            handOn(rtc::scoped_refptr<webrtc::I420Buffer>(m_last));
    }

    bool is_screencast() const override { return m_screencast; }
    absl::optional<bool> needs_denoising() const override { return false; }
    SourceState state() const override { return kLive; }
    bool remote() const override { return false; }

private:
    // Under m_pushMutex.
    void handOn(const rtc::scoped_refptr<webrtc::I420Buffer> &frame)
    {
        const int w = frame->width(), h = frame->height();
        m_last = frame;
        // Every frame goes in on the library's own clock. A source on a clock
        // of its own (a camera's) would make the stream's times jump when the
        // sender switches source, and the other side's timing fails on that.
        // Frames come from any thread: the stamp and the hand-over are one
        // step, so the library never meets a frame older than the one before
        // (a thread held up between the two on a loaded machine would do that).
        const int64_t now = m_stamps.next(rtc::TimeMicros());
        int outW = 0, outH = 0, cropW = 0, cropH = 0, cropX = 0, cropY = 0;
        if (!AdaptFrame(w, h, now, &outW, &outH, &cropW, &cropH, &cropX, &cropY))
            return;
        rtc::scoped_refptr<webrtc::I420Buffer> buffer = frame;
        if (outW != w || outH != h || cropX || cropY) {
            buffer = webrtc::I420Buffer::Create(outW, outH);
            buffer->CropAndScaleFrom(*frame, cropX, cropY, cropW, cropH);
        }
        OnFrame(webrtc::VideoFrame::Builder()
                    .set_video_frame_buffer(buffer)
                    .set_timestamp_us(now)
                    .set_rotation(webrtc::kVideoRotation_0)
                    .build());
        m_lastStamp = now;
    }

    bool m_screencast;
    std::mutex m_pushMutex;
    MonotonicStamps m_stamps;
    rtc::scoped_refptr<webrtc::I420Buffer> m_last; // the last pushed, before scaling
    qint64 m_lastStamp = -1;                        // when a frame was last handed on
};

class WebRtcVideoSource final : public RtcVideoSource
{
public:
    explicit WebRtcVideoSource(bool screencast) : source(rtc::make_ref_counted<PushedVideoSource>(screencast))
    {
        m_keeper = std::thread([this] { keepGoing(); });
    }
    ~WebRtcVideoSource() override
    {
        {
            std::lock_guard lock(m_keeperMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_keeper.join();
    }
    void pushFrame(const RtcVideoFrame &frame) override { source->push(frame); }

    const rtc::scoped_refptr<PushedVideoSource> source;

private:
    // A few looks a pause: a repeat comes at most a quarter of one late.
    void keepGoing()
    {
        pthread_setname_np(pthread_self(), "call-video-keep");
        const auto look = std::chrono::microseconds(longestVideoPauseUs / 4);
        std::unique_lock lock(m_keeperMutex);
        while (!m_wake.wait_for(lock, look, [this] { return m_stop; }))
            source->repeatIfQuiet();
    }

    std::mutex m_keeperMutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_keeper;
};

// The frames of a connection's remote video tracks, turned into I420 for
// the engine's sink. The sink runs under the lock, so once it is replaced
// the old one is never called again.
class RemoteVideo final : public rtc::VideoSinkInterface<webrtc::VideoFrame>
{
public:
    void setSink(RtcVideoSink sink)
    {
        std::lock_guard lock(m_mutex);
        m_sink = std::move(sink);
    }

    void attach(rtc::scoped_refptr<webrtc::VideoTrackInterface> track)
    {
        std::lock_guard lock(m_tracksMutex);
        if (m_closed)
            return;
        track->AddOrUpdateSink(this, rtc::VideoSinkWants());
        m_tracks.push_back(std::move(track));
    }

    void detachAll()
    {
        std::vector<rtc::scoped_refptr<webrtc::VideoTrackInterface>> tracks;
        {
            std::lock_guard lock(m_tracksMutex);
            m_closed = true;
            tracks.swap(m_tracks);
        }
        for (const auto &track : tracks)
            track->RemoveSink(this);
        std::lock_guard lock(m_mutex);
        m_sink = nullptr;
    }

    void OnFrame(const webrtc::VideoFrame &frame) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_sink)
            return;
        const rtc::scoped_refptr<webrtc::I420BufferInterface> i420 = frame.video_frame_buffer()->ToI420();
        if (!i420)
            return;
        const int w = i420->width(), h = i420->height();
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        RtcVideoFrame out{w, h, frame.timestamp_us(), QByteArray(qsizetype(w) * h + 2 * qsizetype(cw) * ch, Qt::Uninitialized)};
        auto *dst = reinterpret_cast<uint8_t *>(out.i420.data());
        const auto plane = [&dst](const uint8_t *src, int stride, int width, int height) {
            for (int row = 0; row < height; ++row, dst += width)
                std::memcpy(dst, src + ptrdiff_t(row) * stride, size_t(width));
        };
        plane(i420->DataY(), i420->StrideY(), w, h);
        plane(i420->DataU(), i420->StrideU(), cw, ch);
        plane(i420->DataV(), i420->StrideV(), cw, ch);
        m_sink(out);
    }

private:
    // The library delivers frames under its own lock, which adding a sink
    // takes too: the tracks and the sink have a lock each.
    std::mutex m_tracksMutex;
    std::mutex m_mutex;
    RtcVideoSink m_sink;
    std::vector<rtc::scoped_refptr<webrtc::VideoTrackInterface>> m_tracks;
    bool m_closed = false;
};

class Observer : public webrtc::PeerConnectionObserver
{
public:
    Observer(Hop hop, RtcConnectionEvents events, bool loopbackOnly, RemoteVideo &remoteVideo)
        : m_hop(std::move(hop)), m_events(std::move(events)), m_loopbackOnly(loopbackOnly), m_remoteVideo(remoteVideo)
    {
    }

    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
    void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override
    {
        if (m_events.iceState)
            m_hop([f = m_events.iceState, s = calls::iceState(state)] { f(s); });
    }
    void OnIceCandidate(const webrtc::IceCandidateInterface *candidate) override
    {
        if (!candidate || !m_events.candidate)
            return;
        if (m_loopbackOnly && !candidate->candidate().address().IsLoopbackIP())
            return;
        std::string line;
        if (!candidate->ToString(&line))
            return;
        RtcCandidate c{qtext(line), candidate->sdp_mline_index(), qtext(candidate->sdp_mid())};
        m_hop([f = m_events.candidate, c] { f(c); });
    }
    void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override
    {
        if (transceiver->media_type() == cricket::MEDIA_TYPE_VIDEO) {
            const auto track = transceiver->receiver()->track();
            if (track && track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind)
                m_remoteVideo.attach(rtc::scoped_refptr<webrtc::VideoTrackInterface>(
                    static_cast<webrtc::VideoTrackInterface *>(track.get())));
        }
        if (m_events.receiver)
            m_hop([f = m_events.receiver, kind = mediaKind(transceiver->media_type())] { f(kind); });
    }

private:
    Hop m_hop;
    RtcConnectionEvents m_events;
    bool m_loopbackOnly;
    RemoteVideo &m_remoteVideo;
};

class CreateObserver : public webrtc::CreateSessionDescriptionObserver
{
public:
    CreateObserver(Hop hop, RtcConnection::DescriptionDone done) : m_hop(std::move(hop)), m_done(std::move(done)) {}
    void OnSuccess(webrtc::SessionDescriptionInterface *description) override
    {
        std::unique_ptr<webrtc::SessionDescriptionInterface> owned(description);
        const std::optional<RtcDescription> d = toDescription(owned.get());
        m_hop([f = m_done, d] { f(d, d ? QString() : QStringLiteral("описание не читается")); });
    }
    void OnFailure(webrtc::RTCError error) override
    {
        m_hop([f = m_done, e = errorText(error)] { f(std::nullopt, e); });
    }

private:
    Hop m_hop;
    RtcConnection::DescriptionDone m_done;
};

// The completion of a set description, local or remote: each interface
// overrides the one of the two methods it declares.
template <class Interface>
class SetObserver : public Interface
{
public:
    SetObserver(Hop hop, RtcConnection::Done done) : m_hop(std::move(hop)), m_done(std::move(done)) {}
    void OnSetLocalDescriptionComplete(webrtc::RTCError error) { finish(error); }
    void OnSetRemoteDescriptionComplete(webrtc::RTCError error) { finish(error); }

private:
    void finish(const webrtc::RTCError &error)
    {
        m_hop([f = m_done, e = error.ok() ? QString() : errorText(error)] { f(e); });
    }

    Hop m_hop;
    RtcConnection::Done m_done;
};
using SetLocalObserver = SetObserver<webrtc::SetLocalDescriptionObserverInterface>;
using SetRemoteObserver = SetObserver<webrtc::SetRemoteDescriptionObserverInterface>;

class StatsObserver : public webrtc::RTCStatsCollectorCallback
{
public:
    StatsObserver(Hop hop, std::function<void(std::optional<double>)> done)
        : m_hop(std::move(hop)), m_done(std::move(done))
    {
    }
    void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport> &report) override
    {
        std::optional<double> estimate;
        for (const auto *pair : report->GetStatsOfType<webrtc::RTCIceCandidatePairStats>()) {
            if (pair->nominated.is_defined() && *pair->nominated && pair->available_outgoing_bitrate.is_defined())
                estimate = estimateOrNone(*pair->available_outgoing_bitrate);
        }
        m_hop([f = m_done, estimate] { f(estimate); });
    }

private:
    Hop m_hop;
    std::function<void(std::optional<double>)> m_done;
};

class WebRtcConnection final : public RtcConnection
{
public:
    WebRtcConnection(QObject *context, rtc::Thread *signaling, webrtc::PeerConnectionFactoryInterface *factory,
                     rtc::scoped_refptr<webrtc::AudioSourceInterface> audioSource, bool loopbackOnly,
                     RtcConnectionEvents events)
        : m_alive(std::make_shared<bool>(true)), m_hop(context, m_alive), m_signaling(signaling), m_factory(factory),
          m_audioSource(std::move(audioSource)), m_loopbackOnly(loopbackOnly),
          m_observer(m_hop, std::move(events), loopbackOnly, m_remoteVideo)
    {
    }
    ~WebRtcConnection() override { close(); }

    bool open(const RtcConfig &config)
    {
        webrtc::PeerConnectionInterface::RTCConfiguration c;
        c.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
        c.bundle_policy = webrtc::PeerConnectionInterface::kBundlePolicyMaxBundle;
        c.rtcp_mux_policy = webrtc::PeerConnectionInterface::kRtcpMuxPolicyRequire;
        // Received sound held back no longer than longestReceivedAudioMs, and
        // caught up quickly once packets come in time again.
        c.audio_jitter_buffer_max_packets = audioJitterPackets;
        c.audio_jitter_buffer_fast_accelerate = true;
        for (const RtcIceServer &s : config.iceServers) {
            webrtc::PeerConnectionInterface::IceServer server;
            for (const QString &url : s.urls)
                server.urls.push_back(text(url));
            server.username = text(s.username);
            server.password = text(s.credential);
            c.servers.push_back(server);
        }
        webrtc::PeerConnectionDependencies dependencies(&m_observer);
        auto made = m_factory->CreatePeerConnectionOrError(c, std::move(dependencies));
        if (!made.ok()) {
            platform::log(QStringLiteral("звонок: соединение не создано — ") + errorText(made.error()));
            return false;
        }
        m_pc = made.MoveValue();
        return true;
    }

    bool addAudioTrack(const QString &trackId, const QStringList &streamIds) override
    {
        if (!m_pc)
            return false;
        m_track = m_factory->CreateAudioTrack(text(trackId), m_audioSource.get());
        std::vector<std::string> ids;
        for (const QString &id : streamIds)
            ids.push_back(text(id));
        return m_track && m_pc->AddTrack(m_track, ids).ok();
    }

    void setAudioEnabled(bool enabled) override
    {
        if (m_track)
            m_track->set_enabled(enabled);
    }

    bool addVideoTrack(const QString &trackId, const QStringList &streamIds,
                       std::shared_ptr<RtcVideoSource> source) override
    {
        if (!m_pc || m_videoSender)
            return false;
        webrtc::RtpTransceiverInit init;
        init.direction = webrtc::RtpTransceiverDirection::kSendRecv;
        for (const QString &id : streamIds)
            init.stream_ids.push_back(text(id));
        m_videoTrack = videoTrack(trackId, source);
        // A track goes in by AddTrack: only such a sender is taken up by the
        // video of an offer that arrives later, so the answering side sends too.
        if (m_videoTrack) {
            auto sender = m_pc->AddTrack(m_videoTrack, init.stream_ids);
            if (!sender.ok()) {
                m_videoTrack = nullptr;
                return false;
            }
            m_videoSender = sender.value();
            return true;
        }
        auto made = m_pc->AddTransceiver(cricket::MEDIA_TYPE_VIDEO, init);
        if (!made.ok())
            return false;
        m_videoSender = made.value()->sender();
        return true;
    }

    bool replaceVideoTrack(const QString &trackId, std::shared_ptr<RtcVideoSource> source) override
    {
        if (!m_pc || !m_videoSender)
            return false;
        auto track = videoTrack(trackId, source);
        if (!m_videoSender->SetTrack(track.get()))
            return false;
        m_videoTrack = std::move(track);
        return true;
    }

    void setVideoEnabled(bool enabled) override
    {
        m_videoEnabled = enabled;
        // Video that is off keeps its encoder: the disabled track has the
        // frames of a stopped camera's source, one a second, coded black. A
        // stream that paused instead would have the other side take it up
        // afresh when it resumes, which the library's receiver can abort on
        // (see longestVideoPauseUs).
        if (m_videoTrack)
            m_videoTrack->set_enabled(enabled);
    }

    void setRemoteVideoSink(RtcVideoSink sink) override { m_remoteVideo.setSink(std::move(sink)); }

    void createOffer(bool iceRestart, DescriptionDone done) override
    {
        if (!m_pc)
            return m_hop([done] { done(std::nullopt, QStringLiteral("соединение закрыто")); });
        webrtc::PeerConnectionInterface::RTCOfferAnswerOptions options;
        options.ice_restart = iceRestart;
        m_pc->CreateOffer(rtc::make_ref_counted<CreateObserver>(m_hop, std::move(done)).get(), options);
    }

    void createAnswer(DescriptionDone done) override
    {
        if (!m_pc)
            return m_hop([done] { done(std::nullopt, QStringLiteral("соединение закрыто")); });
        m_pc->CreateAnswer(rtc::make_ref_counted<CreateObserver>(m_hop, std::move(done)).get(), {});
    }

    void setLocalDescription(const RtcDescription &description, Done done) override
    {
        auto parsed = parse(description, done);
        if (parsed)
            m_pc->SetLocalDescription(std::move(parsed), rtc::make_ref_counted<SetLocalObserver>(m_hop, std::move(done)));
    }

    void setRemoteDescription(const RtcDescription &description, Done done) override
    {
        auto parsed = parse(description, done);
        if (parsed)
            m_pc->SetRemoteDescription(std::move(parsed),
                                       rtc::make_ref_counted<SetRemoteObserver>(m_hop, std::move(done)));
    }

    void addIceCandidate(const RtcCandidate &candidate, Done done) override
    {
        if (!m_pc)
            return m_hop([done] { done(QStringLiteral("соединение закрыто")); });
        webrtc::SdpParseError error;
        std::unique_ptr<webrtc::IceCandidateInterface> c(
            webrtc::CreateIceCandidate(text(candidate.mid), candidate.mlineIndex, text(candidate.candidate), &error));
        if (!c)
            return m_hop([done, e = qtext(error.description)] { done(e.isEmpty() ? QStringLiteral("кандидат не читается") : e); });
        if (m_loopbackOnly && !c->candidate().address().IsLoopbackIP())
            return m_hop([done] { done(QStringLiteral("кандидат вне петли")); });
        m_pc->AddIceCandidate(std::move(c), [hop = m_hop, done](webrtc::RTCError e) {
            hop([done, t = e.ok() ? QString() : errorText(e)] { done(t); });
        });
    }

    void restartIce() override
    {
        if (m_pc)
            m_pc->RestartIce();
    }

    std::optional<RtcDescription> localDescription() const override
    {
        return readDescription(true);
    }
    std::optional<RtcDescription> remoteDescription() const override
    {
        return readDescription(false);
    }

    RtcIceState iceState() const override
    {
        return m_pc ? calls::iceState(m_pc->ice_connection_state()) : RtcIceState::Closed;
    }
    RtcSignalingState signalingState() const override
    {
        return m_pc ? calls::signalingState(m_pc->signaling_state()) : RtcSignalingState::Closed;
    }

    std::vector<RtcSenderParameters> senderParameters() const override
    {
        std::vector<RtcSenderParameters> out;
        if (!m_pc)
            return out;
        for (const auto &sender : m_pc->GetSenders()) {
            const webrtc::RtpParameters p = sender->GetParameters();
            RtcSenderParameters s;
            s.kind = mediaKind(sender->media_type());
            if (!p.encodings.empty()) {
                if (p.encodings.front().max_bitrate_bps)
                    s.maxBitrateBps = *p.encodings.front().max_bitrate_bps;
                if (p.encodings.front().max_framerate)
                    s.maxFramerate = int(*p.encodings.front().max_framerate);
                s.active = p.encodings.front().active;
            }
            if (p.degradation_preference)
                s.degradation = calls::degradation(*p.degradation_preference);
            out.push_back(s);
        }
        return out;
    }

    bool setSenderParameters(int sender, const RtcSenderParameters &parameters) override
    {
        if (!m_pc)
            return false;
        const auto senders = m_pc->GetSenders();
        if (sender < 0 || size_t(sender) >= senders.size())
            return false;
        webrtc::RtpParameters p = senders[sender]->GetParameters();
        for (auto &encoding : p.encodings) {
            const std::optional<int> bitrate = rateOrNone(parameters.maxBitrateBps);
            const std::optional<int> framerate = rateOrNone(parameters.maxFramerate);
            encoding.max_bitrate_bps = bitrate ? absl::optional<int>(*bitrate) : absl::nullopt;
            encoding.active = parameters.active;
            if (senders[sender]->media_type() == cricket::MEDIA_TYPE_VIDEO)
                encoding.max_framerate = framerate ? absl::optional<double>(*framerate) : absl::nullopt;
        }
        if (senders[sender]->media_type() == cricket::MEDIA_TYPE_VIDEO)
            p.degradation_preference = calls::degradation(parameters.degradation);
        return senders[sender]->SetParameters(p).ok();
    }

    void bandwidthEstimate(std::function<void(std::optional<double>)> done) override
    {
        if (!m_pc)
            return m_hop([done] { done(std::nullopt); });
        m_pc->GetStats(rtc::make_ref_counted<StatsObserver>(m_hop, std::move(done)).get());
    }

    void setBitrates(std::optional<int> minBps, std::optional<int> startBps, std::optional<int> maxBps) override
    {
        if (!m_pc)
            return;
        const auto option = [](std::optional<int> v) {
            v = rateOrNone(v);
            return v ? absl::optional<int>(*v) : absl::nullopt;
        };
        webrtc::BitrateSettings settings;
        settings.min_bitrate_bps = option(minBps);
        settings.start_bitrate_bps = option(startBps);
        settings.max_bitrate_bps = option(maxBps);
        const webrtc::RTCError error = m_pc->SetBitrate(settings);
        if (!error.ok())
            platform::log(QStringLiteral("звонок: скорость не задана — ") + errorText(error));
    }

    void close() override
    {
        *m_alive = false;
        m_remoteVideo.detachAll();
        if (m_pc) {
            m_pc->Close(); // no observer call after this returns
            m_pc = nullptr;
        }
        m_track = nullptr;
        m_videoSender = nullptr;
        m_videoTrack = nullptr;
    }

private:
    std::unique_ptr<webrtc::SessionDescriptionInterface> parse(const RtcDescription &description, const Done &done)
    {
        if (!m_pc) {
            m_hop([done] { done(QStringLiteral("соединение закрыто")); });
            return nullptr;
        }
        webrtc::SdpParseError error;
        auto parsed = webrtc::CreateSessionDescription(sdpType(description.type), text(description.sdp), &error);
        if (!parsed)
            m_hop([done, e = qtext(error.description)] { done(QStringLiteral("описание не читается: ") + e); });
        return parsed;
    }

    // A new track of `source`, enabled as the connection's video is; none
    // for no source or one the library did not make.
    rtc::scoped_refptr<webrtc::VideoTrackInterface> videoTrack(const QString &trackId,
                                                              const std::shared_ptr<RtcVideoSource> &source)
    {
        const auto *ours = dynamic_cast<const WebRtcVideoSource *>(source.get());
        if (!ours)
            return nullptr;
        auto track = m_factory->CreateVideoTrack(text(trackId), ours->source.get());
        if (track)
            track->set_enabled(m_videoEnabled);
        return track;
    }

    std::optional<RtcDescription> readDescription(bool local) const
    {
        if (!m_pc)
            return std::nullopt;
        return m_signaling->BlockingCall([&] {
            return toDescription(local ? m_pc->local_description() : m_pc->remote_description());
        });
    }

    std::shared_ptr<bool> m_alive;
    Hop m_hop;
    rtc::Thread *m_signaling;
    webrtc::PeerConnectionFactoryInterface *m_factory;
    rtc::scoped_refptr<webrtc::AudioSourceInterface> m_audioSource;
    bool m_loopbackOnly;
    RemoteVideo m_remoteVideo;
    Observer m_observer;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> m_pc;
    rtc::scoped_refptr<webrtc::AudioTrackInterface> m_track;
    rtc::scoped_refptr<webrtc::RtpSenderInterface> m_videoSender;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> m_videoTrack;
    bool m_videoEnabled = true;
};

class WebRtcFactory final : public RtcFactory
{
public:
    WebRtcFactory(CallAudio &audio, RtcOptions options) : m_audio(audio), m_options(options)
    {
        static std::once_flag once;
        std::call_once(once, [] {
            rtc::LogMessage::LogToDebug(rtc::LS_ERROR);
            rtc::InitializeSSL();
        });
        m_network = rtc::Thread::CreateWithSocketServer();
        m_worker = rtc::Thread::Create();
        m_signaling = rtc::Thread::Create();
        m_network->SetName("call-network", nullptr);
        m_worker->SetName("call-worker", nullptr);
        m_signaling->SetName("call-signaling", nullptr);
        if (!m_network->Start() || !m_worker->Start() || !m_signaling->Start())
            return;

        // The voice processing: echo canceller, noise suppression and gain.
        rtc::scoped_refptr<webrtc::AudioProcessing> processing = webrtc::AudioProcessingBuilder().Create();
        if (processing) {
            webrtc::AudioProcessing::Config c;
            c.echo_canceller.enabled = true;
            c.noise_suppression.enabled = true;
            c.gain_controller1.enabled = true;
            c.gain_controller1.mode = webrtc::AudioProcessing::Config::GainController1::kAdaptiveDigital;
            c.high_pass_filter.enabled = true;
            processing->ApplyConfig(c);
        }
        m_factory = webrtc::CreatePeerConnectionFactory(
            m_network.get(), m_worker.get(), m_signaling.get(), audioDeviceModule(audio),
            webrtc::CreateBuiltinAudioEncoderFactory(), webrtc::CreateBuiltinAudioDecoderFactory(),
            webrtc::CreateBuiltinVideoEncoderFactory(), webrtc::CreateBuiltinVideoDecoderFactory(), nullptr,
            processing);
        if (!m_factory) {
            platform::log(QStringLiteral("звонок: WebRTC не запустился"));
            return;
        }
        if (options.loopbackOnly) {
            webrtc::PeerConnectionFactoryInterface::Options o;
            o.network_ignore_mask = ~int(rtc::ADAPTER_TYPE_LOOPBACK);
            m_factory->SetOptions(o);
        }
        cricket::AudioOptions audioOptions;
        m_audioSource = m_factory->CreateAudioSource(audioOptions);
    }

    ~WebRtcFactory() override
    {
        m_audioSource = nullptr;
        m_factory = nullptr; // stops the library's use of the audio device
    }

    RtcAudio &audio() override { return m_audio; }
    std::shared_ptr<RtcVideoSource> createVideoSource(bool screencast) override
    {
        if (!m_factory)
            return nullptr;
        return std::make_shared<WebRtcVideoSource>(screencast);
    }

    std::unique_ptr<RtcConnection> createConnection(const RtcConfig &config, RtcConnectionEvents events) override
    {
        if (!m_factory)
            return nullptr;
        auto connection = std::make_unique<WebRtcConnection>(&m_context, m_signaling.get(), m_factory.get(),
                                                             m_audioSource, m_options.loopbackOnly, std::move(events));
        if (!connection->open(config))
            return nullptr;
        return connection;
    }

private:
    CallAudio &m_audio;
    RtcOptions m_options;
    QObject m_context;
    std::unique_ptr<rtc::Thread> m_network, m_worker, m_signaling;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> m_factory;
    rtc::scoped_refptr<webrtc::AudioSourceInterface> m_audioSource;
};

} // namespace

std::unique_ptr<RtcFactory> makeWebRtcFactory(CallAudio &audio, RtcOptions options)
{
    return std::make_unique<WebRtcFactory>(audio, options);
}

} // namespace dunmar::calls
