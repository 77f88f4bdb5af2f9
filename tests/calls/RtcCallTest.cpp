// Two real peer connections in one process, each over its own call audio
// device on the tone source, signalled by hand, on loopback only.
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/Rtc.h"
#include "calls/rtc/RtcTime.h"
#include "calls/ToneShare.h"

#include "meetings/SoundServer.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <mutex>

namespace dunmar::calls {
namespace {

using test::rms;
using test::toneShare;

struct Side {
    explicit Side(double hertz) : audio(CallAudio::Source::tone(hertz))
    {
        audio.setPlayoutTap([this](const qint16 *s, int n) {
            std::lock_guard lock(mutex);
            heard.insert(heard.end(), s, s + n);
        });
        factory = makeWebRtcFactory(audio, {.loopbackOnly = true});
    }
    ~Side() { audio.setPlayoutTap({}); }

    void open(Side &other)
    {
        RtcConnectionEvents events;
        events.iceState = [this](RtcIceState s) { state = s; };
        events.candidate = [this, &other](const RtcCandidate &c) {
            ++gathered;
            if (other.remoteSet)
                other.add(c);
            else
                other.waiting.push_back(c);
        };
        events.receiver = [this](const QString &kind) { receivers << kind; };
        connection = factory->createConnection({}, std::move(events));
        ASSERT_TRUE(connection);
        ASSERT_TRUE(connection->addAudioTrack(QStringLiteral("audio"), {QStringLiteral("call")}));
    }
    void add(const RtcCandidate &c)
    {
        connection->addIceCandidate(c, [this](const QString &error) {
            if (error.isEmpty())
                ++added;
        });
    }
    void remoteDone()
    {
        remoteSet = true;
        for (const RtcCandidate &c : std::exchange(waiting, {}))
            add(c);
    }
    bool connected() const { return state == RtcIceState::Connected || state == RtcIceState::Completed; }
    std::vector<qint16> lastHeard(int samples)
    {
        std::lock_guard lock(mutex);
        const int n = std::min<int>(samples, int(heard.size()));
        return {heard.end() - n, heard.end()};
    }

    // Declared in the order they must go: connection, factory, audio.
    CallAudio audio;
    std::unique_ptr<RtcFactory> factory;
    std::unique_ptr<RtcConnection> connection;
    RtcIceState state = RtcIceState::New;
    std::vector<RtcCandidate> waiting;
    bool remoteSet = false;
    int gathered = 0;
    int added = 0;
    QStringList receivers;
    std::mutex mutex;
    std::vector<qint16> heard;
};

std::optional<RtcDescription> described(const std::function<void(RtcConnection::DescriptionDone)> &make)
{
    std::optional<RtcDescription> out;
    bool done = false;
    make([&](std::optional<RtcDescription> d, const QString &error) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        out = d;
        done = true;
    });
    EXPECT_TRUE(test::waitFor([&] { return done; }, 5000));
    return out;
}

bool applied(const std::function<void(RtcConnection::Done)> &apply)
{
    std::optional<QString> result;
    apply([&](const QString &error) { result = error; });
    return test::waitFor([&] { return result.has_value(); }, 5000) && result->isEmpty();
}

QString fingerprint(const std::optional<RtcDescription> &d)
{
    static const QRegularExpression line(QStringLiteral("a=fingerprint:sha-256 ((?:[0-9A-F]{2}:){31}[0-9A-F]{2})"));
    return d ? line.match(d->sdp).captured(1) : QString();
}

class RtcCall : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::SoundServer::shared().isRunning()); }
};

TEST_F(RtcCall, TwoConnectionsOnLoopbackHearEachOthersTone)
{
    Side a(440), b(660);
    a.open(b);
    b.open(a);
    EXPECT_EQ(&a.factory->audio(), &a.audio);
    a.factory->audio().setAllowed(true);
    b.factory->audio().setAllowed(true);

    QElapsedTimer clock;
    clock.start();
    const auto offer = described([&](auto done) { a.connection->createOffer(false, done); });
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->type, RtcSdpType::Offer);
    ASSERT_TRUE(applied([&](auto done) { a.connection->setLocalDescription(*offer, done); }));
    ASSERT_TRUE(applied([&](auto done) { b.connection->setRemoteDescription(*offer, done); }));
    b.remoteDone();
    const auto answer = described([&](auto done) { b.connection->createAnswer(done); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, RtcSdpType::Answer);
    ASSERT_TRUE(applied([&](auto done) { b.connection->setLocalDescription(*answer, done); }));
    ASSERT_TRUE(applied([&](auto done) { a.connection->setRemoteDescription(*answer, done); }));
    a.remoteDone();

    ASSERT_TRUE(test::waitFor([&] { return a.connected() && b.connected(); }, 5000));
    EXPECT_LT(clock.elapsed(), 2000) << "connected after " << clock.elapsed() << " ms";
    EXPECT_GT(a.gathered, 0);
    EXPECT_GT(b.added, 0);
    EXPECT_EQ(a.connection->signalingState(), RtcSignalingState::Stable);
    EXPECT_EQ(a.receivers, QStringList{QStringLiteral("audio")});
    EXPECT_EQ(b.receivers, QStringList{QStringLiteral("audio")});

    // Each side's fingerprint is in its own local description and in the
    // other's remote one; the two differ.
    const QString fa = fingerprint(a.connection->localDescription());
    const QString fb = fingerprint(b.connection->localDescription());
    EXPECT_EQ(fa.size(), 95);
    EXPECT_EQ(fb.size(), 95);
    EXPECT_NE(fa, fb);
    EXPECT_EQ(fingerprint(b.connection->remoteDescription()), fa);
    EXPECT_EQ(fingerprint(a.connection->remoteDescription()), fb);

    // Two seconds of audio, then the last half second of each playout: 440
    // and 660 Hz fill whole cycles of 24 000 samples, so a clean tone gives a
    // share of 1 at its own frequency and about 0 at the other one. The codec
    // and the voice processing leave well over half at the sender's tone.
    test::pause(2000);
    const auto heardByA = a.lastHeard(24000);
    const auto heardByB = b.lastHeard(24000);
    ASSERT_EQ(heardByA.size(), 24000u);
    ASSERT_EQ(heardByB.size(), 24000u);
    EXPECT_GT(rms(heardByA), 300.0); // the tone is sent at amplitude 8000, an rms of 5657
    EXPECT_GT(rms(heardByB), 300.0);
    EXPECT_GT(toneShare(heardByA, 660), 0.5);
    EXPECT_LT(toneShare(heardByA, 440), 0.05);
    EXPECT_GT(toneShare(heardByB, 440), 0.5);
    EXPECT_LT(toneShare(heardByB, 660), 0.05);

    // Sender parameters go through; the estimate answers.
    const auto senders = a.connection->senderParameters();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0].kind, QStringLiteral("audio"));
    EXPECT_TRUE(a.connection->setSenderParameters(0, {QStringLiteral("audio"), 32000, true}));
    EXPECT_EQ(a.connection->senderParameters()[0].maxBitrateBps, 32000);
    EXPECT_FALSE(a.connection->setSenderParameters(1, {}));
    bool estimated = false;
    a.connection->bandwidthEstimate([&](std::optional<double>) { estimated = true; });
    EXPECT_TRUE(test::waitFor([&] { return estimated; }, 5000));

    // An ICE restart gives the next offer new credentials.
    const auto ufrag = [](const std::optional<RtcDescription> &d) {
        static const QRegularExpression line(QStringLiteral("a=ice-ufrag:(\\S+)"));
        return d ? line.match(d->sdp).captured(1) : QString();
    };
    const QString before = ufrag(a.connection->localDescription());
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(ufrag(described([&](auto done) { a.connection->createOffer(false, done); })), before);
    a.connection->restartIce();
    const QString after = ufrag(described([&](auto done) { a.connection->createOffer(false, done); }));
    EXPECT_FALSE(after.isEmpty());
    EXPECT_NE(after, before);
    EXPECT_NE(ufrag(described([&](auto done) { b.connection->createOffer(true, done); })),
              ufrag(b.connection->localDescription()));

    // Muted, A sends silence: B's playout loses the tone.
    a.connection->setAudioEnabled(false);
    test::pause(1000);
    EXPECT_LT(rms(b.lastHeard(24000)), 300.0);

    const CallAudio::Timing t = a.audio.timing();
    EXPECT_GT(t.frames, 300); // over three seconds of 10 ms frames

    a.connection->close();
    EXPECT_EQ(a.connection->iceState(), RtcIceState::Closed);
    EXPECT_TRUE(test::waitFor([&] { return b.state == RtcIceState::Disconnected || b.state == RtcIceState::Failed; }, 15000));
}

// A offers, B answers; both wait to be connected.
void connectPair(Side &a, Side &b)
{
    a.open(b);
    b.open(a);
    a.factory->audio().setAllowed(true);
    b.factory->audio().setAllowed(true);
    const auto offer = described([&](auto done) { a.connection->createOffer(false, done); });
    ASSERT_TRUE(offer);
    ASSERT_TRUE(applied([&](auto done) { a.connection->setLocalDescription(*offer, done); }));
    ASSERT_TRUE(applied([&](auto done) { b.connection->setRemoteDescription(*offer, done); }));
    b.remoteDone();
    const auto answer = described([&](auto done) { b.connection->createAnswer(done); });
    ASSERT_TRUE(answer);
    ASSERT_TRUE(applied([&](auto done) { b.connection->setLocalDescription(*answer, done); }));
    ASSERT_TRUE(applied([&](auto done) { a.connection->setRemoteDescription(*answer, done); }));
    a.remoteDone();
    ASSERT_TRUE(test::waitFor([&] { return a.connected() && b.connected(); }, 5000));
}

// Seconds from A's sound coming back on to its first loud 10 ms in B's
// playout, counted in B's samples (the playout keeps time); B quiet first.
std::optional<double> soundDelay(Side &a, Side &b)
{
    a.connection->setAudioEnabled(false);
    if (!test::waitFor([&] { return b.lastHeard(14400).size() == 14400u && rms(b.lastHeard(14400)) < 300.0; }, 15000))
        return std::nullopt;
    size_t mark = 0;
    {
        std::lock_guard lock(b.mutex);
        mark = b.heard.size();
    }
    a.connection->setAudioEnabled(true);
    std::optional<double> delay;
    test::waitFor([&] {
        std::lock_guard lock(b.mutex);
        for (size_t at = mark; at + CallAudio::frameSamples <= b.heard.size(); at += CallAudio::frameSamples)
            if (rms({b.heard.begin() + at, b.heard.begin() + at + CallAudio::frameSamples}) > 1000.0) {
                delay = double(at - mark) / CallAudio::sampleRate;
                return true;
            }
        return false;
    }, 15000);
    return delay;
}

// The playout held up for five seconds, as on a loaded machine, while the
// packets kept coming: once it runs again the sound is no further behind
// than the jitter buffer's bound allows.
TEST_F(RtcCall, TheSoundCatchesUpAfterThePlayoutStalls)
{
    Side a(440), b(660);
    connectPair(a, b);
    const std::optional<double> before = soundDelay(a, b);
    ASSERT_TRUE(before);
    b.audio.setAllowed(false);
    test::pause(5000);
    b.audio.setAllowed(true);
    const std::optional<double> after = soundDelay(a, b);
    ASSERT_TRUE(after);
    EXPECT_LE(*after, *before + longestReceivedAudioMs / 1000.0) << "the sound came " << *before << " s late before";
    a.connection->close();
}

TEST_F(RtcCall, NothingArrivesAfterAClose)
{
    Side a(440);
    bool called = false;
    RtcConnectionEvents events;
    events.candidate = [&](const RtcCandidate &) { called = true; };
    events.iceState = [&](RtcIceState) { called = true; };
    auto connection = a.factory->createConnection({}, std::move(events));
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->addAudioTrack(QStringLiteral("audio"), {QStringLiteral("call")}));
    connection->createOffer(false, [&](auto, const QString &) { called = true; });
    connection->close();
    // Work asked of a closed connection is not done and not answered either.
    connection->setRemoteDescription({RtcSdpType::Offer, QStringLiteral("v=0")}, [&](const QString &) { called = true; });
    connection->addIceCandidate({}, [&](const QString &) { called = true; });
    connection->bandwidthEstimate([&](std::optional<double>) { called = true; });
    test::pause(300);
    EXPECT_FALSE(called);
    EXPECT_EQ(connection->signalingState(), RtcSignalingState::Closed);
    EXPECT_FALSE(connection->localDescription());
}

TEST_F(RtcCall, ABrokenDescriptionOrCandidateIsAnErrorNotACrash)
{
    Side a(440), b(660);
    a.open(b);
    QString error;
    bool done = false;
    a.connection->setRemoteDescription({RtcSdpType::Offer, QStringLiteral("not sdp")}, [&](const QString &e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_FALSE(error.isEmpty());

    done = false;
    a.connection->addIceCandidate({QStringLiteral("candidate:garbage"), 0, QStringLiteral("0")}, [&](const QString &e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_FALSE(error.isEmpty());

    // A well-formed candidate off loopback is refused in the loopback-only setting.
    done = false;
    a.connection->addIceCandidate(
        {QStringLiteral("candidate:1 1 udp 2122260223 192.0.2.7 50000 typ host"), 0, QStringLiteral("0")},
        [&](const QString &e) {
            error = e;
            done = true;
        });
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_FALSE(error.isEmpty());
}

// A peer's descriptions and candidates are outside input: damaged ones, made
// by seeded mutation of real ones, are each answered once, on this thread,
// and those that still parse are taken.
TEST_F(RtcCall, DamagedDescriptionsAndCandidatesFromAPeerAreEachAnsweredOnce)
{
    Side a(440), b(660);
    a.open(b);
    b.open(a);
    const auto offer = described([&](auto done) { a.connection->createOffer(false, done); });
    ASSERT_TRUE(offer);
    ASSERT_TRUE(applied([&](auto done) { a.connection->setLocalDescription(*offer, done); }));
    ASSERT_TRUE(applied([&](auto done) { b.connection->setRemoteDescription(*offer, done); }));
    const auto answer = described([&](auto done) { b.connection->createAnswer(done); });
    ASSERT_TRUE(answer);
    ASSERT_TRUE(applied([&](auto done) { b.connection->setLocalDescription(*answer, done); }));
    ASSERT_TRUE(applied([&](auto done) { a.connection->setRemoteDescription(*answer, done); }));
    ASSERT_TRUE(test::waitFor([&] { return !a.waiting.empty(); }));
    const RtcCandidate candidate = a.waiting.front(); // one of B's, not yet given to A
    const QStringList lines = offer->sdp.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);

    test::Mutator mutator(4811);
    test::ReachCount descriptions, candidates;
    int answered = 0;
    for (int i = 0; i < 60; ++i) {
        QStringList damaged = lines;
        const int at = mutator.below(int(damaged.size()));
        switch (mutator.below(3)) {
        case 0: damaged.removeAt(at); break;
        case 1: damaged[at] = QString::fromUtf8(mutator.mutateBytes(damaged[at].toUtf8())); break;
        default: damaged.insert(at, damaged[mutator.below(int(damaged.size()))]); break;
        }
        auto connection = b.factory->createConnection({}, {});
        ASSERT_TRUE(connection);
        std::optional<QString> result;
        connection->setRemoteDescription({RtcSdpType::Offer, damaged.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")},
                                         [&](const QString &error) { result = error; });
        ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
        ++answered;
        descriptions.count(result->isEmpty() && connection->remoteDescription().has_value());
    }
    for (int i = 0; i < 60; ++i) {
        const RtcCandidate damaged{QString::fromUtf8(mutator.mutateBytes(candidate.candidate.toUtf8())),
                                   mutator.chance(90) ? candidate.mlineIndex : mutator.below(3), candidate.mid};
        std::optional<QString> result;
        a.connection->addIceCandidate(damaged, [&](const QString &error) { result = error; });
        ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
        ++answered;
        candidates.count(result->isEmpty());
    }
    EXPECT_EQ(answered, 120);
    // Byte damage often falls on an optional line or a candidate's free part
    // (its foundation or priority), so some of each kind stay usable.
    EXPECT_GT(descriptions.reached, 0);
    EXPECT_GT(candidates.reached, 0);
    EXPECT_LT(descriptions.reached, descriptions.tried);
    EXPECT_LT(candidates.reached, candidates.tried);
}

} // namespace
} // namespace dunmar::calls
