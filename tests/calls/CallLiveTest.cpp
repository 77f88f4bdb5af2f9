// Two real engines, each with the library's factory over its own call audio
// device on a tone, calling each other through the test back end and its
// realtime relay, on loopback only.
#include "messenger/RealtimeTestSupport.h"

#include "calls/CallManager.h"
#include "calls/CallSecurityCode.h"
#include "calls/TappedFactory.h"
#include "calls/ToneShare.h"
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/Rtc.h"
#include "meetings/SoundServer.h"

#include <QElapsedTimer>

#include <mutex>

namespace dunmar::test {
namespace {

using calls::CallAudio;
using calls::CallManager;
using K = calls::CallPhase::Kind;

struct Side {
    // Declared in the order they must go: engine, then the device.
    CallAudio audio;
    Realtime channel;
    std::unique_ptr<CallManager> m;
    std::mutex mutex;
    std::vector<qint16> heard;

    Side(double hertz, DunmarCloud *cloud, const QString &device) : audio(CallAudio::Source::tone(hertz))
    {
        audio.setPlayoutTap([this](const qint16 *s, int n) {
            std::lock_guard lock(mutex);
            heard.insert(heard.end(), s, s + n);
        });
        CallManager::Env env;
        QPointer<DunmarCloud> client(cloud);
        env.account = [client]() -> std::optional<QString> { return client ? client->account() : std::nullopt; };
        env.request = [client](QString operation, QJsonObject body) -> QCoro::Task<CallManager::Reply> {
            if (!client)
                co_return CallManager::Reply{};
            const auto result = co_await client->call(std::move(operation), std::move(body));
            co_return CallManager::Reply{result.reply, result.status};
        };
        env.send = [this](const QJsonObject &message) { channel.send(message); };
        env.connected = [this] { return channel.connected(); };
        env.audio = audio.source();
        env.systemUI = false;
        env.device = device;
        m = std::make_unique<CallManager>(env, calls::test::TappedFactory::maker(audio));
        m->install(channel);
        channel.start(cloud);
    }
    ~Side()
    {
        m.reset();
        audio.setPlayoutTap({});
    }
    std::vector<qint16> lastHeard(int samples)
    {
        std::lock_guard lock(mutex);
        const int n = std::min<int>(samples, int(heard.size()));
        return {heard.end() - n, heard.end()};
    }
    // The last half second holds the tone: 24 000 samples are whole cycles of
    // 440 and 660 Hz, so a clean tone has a share of 1 at its own frequency.
    bool hears(double hertz)
    {
        const auto last = lastHeard(24000);
        return last.size() == 24000u && toneShare(last, hertz) > 0.5;
    }
    QString fingerprint(bool local) const
    {
        const auto *peer = m->peers().value(0);
        if (!peer || !peer->pc)
            return {};
        const auto d = local ? peer->pc->localDescription() : peer->pc->remoteDescription();
        return d ? calls::sdpFingerprint(d->sdp).value_or(QString()) : QString();
    }
};

class CallLive : public RealtimeFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SoundServer::shared().isRunning()); }
};

TEST_F(CallLive, TwoEnginesRingConnectHearEachOtherAndShareOneCode)
{
    twoInARoom();
    Side a(440, cloud.get(), QStringLiteral("dev-a"));
    Side b(660, other->cloud.get(), QStringLiteral("dev-b"));
    ASSERT_TRUE(opened(a.channel, me));
    ASSERT_TRUE(opened(b.channel, peer));

    a.m->start(room, QStringLiteral("Собеседник"), false, 2);
    ASSERT_TRUE(pump([&] { return b.m->phase().kind == K::Incoming; }));
    EXPECT_EQ(a.m->phase().kind, K::Outgoing);

    QElapsedTimer clock;
    clock.start();
    b.m->accept();
    ASSERT_TRUE(pump([&] { return a.m->phase().kind == K::Active && b.m->phase().kind == K::Active; }));
    EXPECT_LT(clock.elapsed(), 2000) << "connected after " << clock.elapsed() << " ms";
    ASSERT_EQ(a.m->peers().size(), 1);
    ASSERT_EQ(b.m->peers().size(), 1);
    // The smaller account made the offer.
    EXPECT_EQ(a.m->peers()[0]->offerer, me < peer);
    EXPECT_EQ(b.m->peers()[0]->offerer, peer < me);

    // Each side's playout holds the other's tone, not its own.
    EXPECT_TRUE(waitFor([&] { return a.hears(660) && b.hears(440); }, 5000));
    EXPECT_LT(toneShare(a.lastHeard(24000), 440), 0.05);
    EXPECT_LT(toneShare(b.lastHeard(24000), 660), 0.05);

    // One code from the two real fingerprints, the same on both sides.
    const QString fa = a.fingerprint(true), fb = b.fingerprint(true);
    EXPECT_TRUE(fa.startsWith(QStringLiteral("SHA-256 "))) << fa.toStdString();
    EXPECT_NE(fa, fb);
    EXPECT_EQ(a.fingerprint(false), fb);
    EXPECT_EQ(b.fingerprint(false), fa);
    ASSERT_TRUE(a.m->securityCode());
    EXPECT_EQ(a.m->securityCode(), calls::callSecurityCode(fa, fb));
    EXPECT_EQ(b.m->securityCode(), a.m->securityCode());

    // Muted, A is silent for B, and B's screen hears of it.
    a.m->setMuted(true);
    EXPECT_TRUE(pump([&] { return b.m->peers()[0]->muted(); }));
    EXPECT_TRUE(waitFor([&] { return rms(b.lastHeard(24000)) < 300.0; }, 5000));
    a.m->setMuted(false);
    EXPECT_TRUE(pump([&] { return !b.m->peers()[0]->muted(); }));
    EXPECT_TRUE(waitFor([&] { return b.hears(440); }, 5000));

    a.m->hangUp();
    EXPECT_EQ(a.m->phase(), calls::CallPhase::ended(QStringLiteral("Звонок завершён")));
    EXPECT_TRUE(pump([&] { return b.m->phase().kind == K::Ended; }));
    EXPECT_EQ(b.m->phase(), calls::CallPhase::ended(QStringLiteral("Звонок завершён")));
    EXPECT_TRUE(b.m->peers().isEmpty());
}

} // namespace
} // namespace dunmar::test
