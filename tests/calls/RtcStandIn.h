#pragma once
// A WebRTC stand-in that records what the engine asks of it and answers at
// once: descriptions carry a fingerprint of the factory's choosing, and the
// test drives candidates and ICE states by hand.
#include "calls/rtc/Rtc.h"

#include <memory>
#include <vector>

namespace dunmar::calls::test {

struct StandInAudio : RtcAudio {
    bool allowed = false;
    int chimes = 0;
    void setAllowed(bool on) override { allowed = on; }
    void playChime(const std::vector<float> &, float, double) override { ++chimes; }
    std::shared_ptr<RtcAudioRecorder> recorder; // what the engine attached; the test pushes into it
    void setRecorder(std::shared_ptr<RtcAudioRecorder> r) override { recorder = std::move(r); }
};

// Counts the frames pushed into it.
struct StandInVideoSource : RtcVideoSource {
    int frames = 0;
    void pushFrame(const RtcVideoFrame &) override { ++frames; }
};

// What one connection was asked; kept by the factory after the connection is gone.
struct StandInRecord {
    RtcConnectionEvents events;
    QStringList tracks;
    bool audioEnabled = true;
    QString videoTrack;                        // the last track put on the video sender
    std::shared_ptr<RtcVideoSource> videoSource; // what the video sender sends
    bool videoEnabled = true;
    int videoPauses = 0; // times the video sender went from enabled to disabled
    RtcVideoSink remoteVideo;
    std::vector<RtcSenderParameters> senders;   // in the order the tracks were added
    std::optional<int> startBitrate;           // the estimator's starting point
    int offers = 0;
    int restarts = 0;
    std::vector<RtcCandidate> added;
    std::optional<RtcDescription> local, remote;
    RtcSignalingState signaling = RtcSignalingState::Stable;
    RtcIceState ice = RtcIceState::New;
    bool closed = false;

    // The library's reports, as if from its thread hopped to ours.
    void candidate(const QString &line, int index = 0, const QString &mid = QStringLiteral("0"))
    {
        if (!closed && events.candidate)
            events.candidate({line, index, mid});
    }
    void state(RtcIceState s)
    {
        ice = s;
        if (!closed && events.iceState)
            events.iceState(s);
    }
};

class StandInConnection final : public RtcConnection
{
public:
    StandInConnection(std::shared_ptr<StandInRecord> r, QString fingerprintLine, QStringList gather)
        : r(std::move(r)), m_fingerprint(std::move(fingerprintLine)), m_gather(std::move(gather))
    {
    }
    bool addAudioTrack(const QString &trackId, const QStringList &) override
    {
        r->tracks << trackId;
        r->senders.push_back({QStringLiteral("audio")});
        return true;
    }
    void setAudioEnabled(bool enabled) override { r->audioEnabled = enabled; }
    bool addVideoTrack(const QString &trackId, const QStringList &, std::shared_ptr<RtcVideoSource> source) override
    {
        r->tracks << trackId;
        r->videoTrack = trackId;
        r->videoSource = std::move(source);
        r->senders.push_back({QStringLiteral("video")});
        return true;
    }
    bool replaceVideoTrack(const QString &trackId, std::shared_ptr<RtcVideoSource> source) override
    {
        r->videoTrack = trackId;
        r->videoSource = std::move(source);
        return true;
    }
    void setVideoEnabled(bool enabled) override
    {
        if (r->videoEnabled && !enabled)
            ++r->videoPauses;
        r->videoEnabled = enabled;
    }
    void setRemoteVideoSink(RtcVideoSink sink) override { r->remoteVideo = std::move(sink); }
    void createOffer(bool iceRestart, DescriptionDone done) override
    {
        if (r->closed)
            return;
        ++r->offers;
        r->restarts += iceRestart;
        done(RtcDescription{RtcSdpType::Offer, sdp(QStringLiteral("offer %1").arg(r->offers))}, {});
    }
    void createAnswer(DescriptionDone done) override
    {
        if (!r->closed)
            done(RtcDescription{RtcSdpType::Answer, sdp(QStringLiteral("answer"))}, {});
    }
    void setLocalDescription(const RtcDescription &d, Done done) override
    {
        if (r->closed)
            return;
        r->local = d;
        r->signaling = d.type == RtcSdpType::Offer ? RtcSignalingState::HaveLocalOffer : RtcSignalingState::Stable;
        // Gathering starts with the local description, and its first
        // candidates may come before the description's own completion.
        for (const QString &line : std::exchange(m_gather, {}))
            r->candidate(line);
        done({});
    }
    void setRemoteDescription(const RtcDescription &d, Done done) override
    {
        if (r->closed)
            return;
        r->remote = d;
        r->signaling = d.type == RtcSdpType::Offer ? RtcSignalingState::HaveRemoteOffer : RtcSignalingState::Stable;
        done({});
    }
    void addIceCandidate(const RtcCandidate &c, Done done) override
    {
        if (r->closed)
            return;
        r->added.push_back(c);
        done({});
    }
    void restartIce() override {}
    std::optional<RtcDescription> localDescription() const override { return r->local; }
    std::optional<RtcDescription> remoteDescription() const override { return r->remote; }
    RtcIceState iceState() const override { return r->closed ? RtcIceState::Closed : r->ice; }
    RtcSignalingState signalingState() const override { return r->signaling; }
    std::vector<RtcSenderParameters> senderParameters() const override { return r->senders; }
    bool setSenderParameters(int sender, const RtcSenderParameters &p) override
    {
        if (sender < 0 || size_t(sender) >= r->senders.size())
            return false;
        r->senders[size_t(sender)] = p;
        return true;
    }
    void setBitrates(std::optional<int>, std::optional<int> start, std::optional<int>) override { r->startBitrate = start; }
    void bandwidthEstimate(std::function<void(std::optional<double>)> done) override { done(std::nullopt); }
    void close() override { r->closed = true; }

    std::shared_ptr<StandInRecord> r;

private:
    QString sdp(const QString &session) const
    {
        return QStringLiteral("v=0\r\ns=%1\r\n").arg(session) + m_fingerprint;
    }
    QString m_fingerprint;
    QStringList m_gather;
};

class StandInFactory final : public RtcFactory
{
public:
    // `fingerprintLine` goes into every description, as written; each
    // connection gathers the `gather` candidates on its first local description.
    StandInFactory(std::shared_ptr<StandInAudio> audio, std::vector<std::shared_ptr<StandInRecord>> &made,
                   QString fingerprintLine, QStringList gather = {})
        : m_audio(std::move(audio)), m_made(made), m_fingerprint(std::move(fingerprintLine)), m_gather(std::move(gather))
    {
    }
    RtcAudio &audio() override { return *m_audio; }
    std::shared_ptr<RtcVideoSource> createVideoSource(bool) override { return std::make_shared<StandInVideoSource>(); }
    std::unique_ptr<RtcConnection> createConnection(const RtcConfig &, RtcConnectionEvents events) override
    {
        auto r = std::make_shared<StandInRecord>();
        r->events = std::move(events);
        m_made.push_back(r);
        return std::make_unique<StandInConnection>(r, m_fingerprint, m_gather);
    }

private:
    std::shared_ptr<StandInAudio> m_audio;
    std::vector<std::shared_ptr<StandInRecord>> &m_made;
    QString m_fingerprint;
    QStringList m_gather;
};

} // namespace dunmar::calls::test
