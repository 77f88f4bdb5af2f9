#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dunmar::calls {

class CallAudio;

// What the calls engine asks of the WebRTC library, in plain types. Every
// callback given here runs on the thread that made the factory (the main
// thread), never after its connection was closed or destroyed.

struct RtcIceServer {
    QStringList urls;
    QString username;
    QString credential;
};

struct RtcCandidate {
    QString candidate; // the "candidate:…" line
    int mlineIndex = 0;
    QString mid;
};

enum class RtcSdpType { Offer, Answer };

struct RtcDescription {
    RtcSdpType type = RtcSdpType::Offer;
    QString sdp;
};

enum class RtcIceState { New, Checking, Connected, Completed, Failed, Disconnected, Closed };
enum class RtcSignalingState { Stable, HaveLocalOffer, HaveLocalAnswer, HaveRemoteOffer, HaveRemoteAnswer, Closed };

enum class RtcDegradation { Balanced, MaintainResolution, MaintainFramerate, Disabled };

// One encoding's knobs of a sender, applied to all its encodings.
struct RtcSenderParameters {
    QString kind; // "audio" or "video"
    std::optional<int> maxBitrateBps;
    std::optional<int> maxFramerate; // video only
    RtcDegradation degradation = RtcDegradation::Balanced; // video only
    bool active = true;
};

// One picture in I420: the Y plane (width × height), then U and V
// (((width + 1) / 2) × ((height + 1) / 2) each), tightly packed. The planes
// are shared, so a copy is cheap.
struct RtcVideoFrame {
    int width = 0;
    int height = 0;
    qint64 timestampUs = 0; // monotonic capture time
    QByteArray i420;
};

// A local picture source (a camera or a shared screen) frames are pushed
// into, from any thread; its track is sent by the connections it is added to.
class RtcVideoSource
{
public:
    virtual ~RtcVideoSource() = default;
    virtual void pushFrame(const RtcVideoFrame &frame) = 0;
};

// The frames of a remote video track, on one of the library's threads.
using RtcVideoSink = std::function<void(const RtcVideoFrame &)>;

struct RtcConfig {
    std::vector<RtcIceServer> iceServers;
};

struct RtcConnectionEvents {
    std::function<void(RtcIceState)> iceState;
    std::function<void(const RtcCandidate &)> candidate;
    std::function<void(const QString &kind)> receiver; // a new remote track
};

class RtcConnection
{
public:
    using DescriptionDone = std::function<void(std::optional<RtcDescription>, const QString &error)>;
    using Done = std::function<void(const QString &error)>; // empty error: success

    virtual ~RtcConnection() = default;

    // The call's audio (from the factory's `CallAudio`) as a track of this
    // connection, sent under the given stream ids.
    virtual bool addAudioTrack(const QString &trackId, const QStringList &streamIds) = 0;
    // Muting: the local audio track sends silence while disabled.
    virtual void setAudioEnabled(bool enabled) = 0;
    // The connection's one video sender, sending `source`'s track (none: a
    // sender without a track, so the remote side can still send video).
    virtual bool addVideoTrack(const QString &trackId, const QStringList &streamIds,
                               std::shared_ptr<RtcVideoSource> source) = 0;
    // Puts another source's track on the video sender (none: sends nothing),
    // without a new negotiation.
    virtual bool replaceVideoTrack(const QString &trackId, std::shared_ptr<RtcVideoSource> source) = 0;
    // While disabled, the video track sends black frames.
    virtual void setVideoEnabled(bool enabled) = 0;
    // Where the frames of the remote video track go (empty: nowhere).
    virtual void setRemoteVideoSink(RtcVideoSink sink) = 0;

    virtual void createOffer(bool iceRestart, DescriptionDone done) = 0;
    virtual void createAnswer(DescriptionDone done) = 0;
    virtual void setLocalDescription(const RtcDescription &description, Done done) = 0;
    virtual void setRemoteDescription(const RtcDescription &description, Done done) = 0;
    virtual void addIceCandidate(const RtcCandidate &candidate, Done done) = 0;
    // Marks the next offer as an ICE restart.
    virtual void restartIce() = 0;

    virtual std::optional<RtcDescription> localDescription() const = 0;
    virtual std::optional<RtcDescription> remoteDescription() const = 0;
    virtual RtcIceState iceState() const = 0;
    virtual RtcSignalingState signalingState() const = 0;

    // The senders in transceiver order, and their parameters.
    virtual std::vector<RtcSenderParameters> senderParameters() const = 0;
    virtual bool setSenderParameters(int sender, const RtcSenderParameters &parameters) = 0;
    // The available outgoing bitrate of the selected candidate pair, in bits
    // per second; none while no pair is selected.
    virtual void bandwidthEstimate(std::function<void(std::optional<double> bitsPerSecond)> done) = 0;
    // The estimator's bounds and starting point for every stream of the
    // connection, in bits per second (none: the library's own).
    virtual void setBitrates(std::optional<int> minBps, std::optional<int> startBps, std::optional<int> maxBps)
    {
        (void)minBps, (void)startBps, (void)maxBps;
    }

    // No callback runs after this.
    virtual void close() = 0;
};

// Takes both directions of the call's audio as they pass through the audio
// device: 16-bit mono samples at `rate` hertz, on the device's audio thread
// (one thread at a time per direction). Must not block or allocate.
class RtcAudioRecorder
{
public:
    virtual ~RtcAudioRecorder() = default;
    virtual void pushMic(const qint16 *samples, int count, double rate) = 0;
    virtual void pushRemote(const qint16 *samples, int count, double rate) = 0;
};

// What the engine does with the call's audio device (`CallAudio`).
class RtcAudio
{
public:
    virtual ~RtcAudio() = default;
    // Attaches the recorder that hears both directions (none: detaches it).
    // Once this returns, the previous recorder is no longer pushed into.
    virtual void setRecorder(std::shared_ptr<RtcAudioRecorder> recorder) = 0;
    // The engine's permission for audio to run.
    virtual void setAllowed(bool allowed) = 0;
    // Mixes `samples` (48 kHz mono floats) times `gain` into the playout once;
    // dropped when it cannot begin within `windowSeconds`.
    virtual void playChime(const std::vector<float> &samples, float gain, double windowSeconds) = 0;
};

class RtcFactory
{
public:
    virtual ~RtcFactory() = default;
    // The audio device every connection of this factory plays and records through.
    virtual RtcAudio &audio() = 0;
    // A new picture source; `screencast` tunes its encoder for content.
    virtual std::shared_ptr<RtcVideoSource> createVideoSource(bool screencast) = 0;
    // None when the library cannot make the connection.
    virtual std::unique_ptr<RtcConnection> createConnection(const RtcConfig &config, RtcConnectionEvents events) = 0;
};

struct RtcOptions {
    // Tests only: gather on the loopback interface alone and take only
    // loopback candidates from either side, so no packet leaves the machine.
    bool loopbackOnly = false;
};

// The library's factory over `audio`, which must outlive it, as the factory
// must outlive its connections. Made and used on one thread, which receives
// every callback. Defined in the static dunmar_calls_rtc, which only programs
// link: shared libraries reach it through an `RtcFactory` handed to them.
std::unique_ptr<RtcFactory> makeWebRtcFactory(CallAudio &audio, RtcOptions options = {});

} // namespace dunmar::calls
