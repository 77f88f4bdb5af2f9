// Real engines, each with the library's factory over its own call audio
// device on a tone, calling each other through the test back end and its
// realtime relay, on loopback only: two in a direct room, four in a group.
#include "messenger/RealtimeTestSupport.h"

#include "calls/CallCloudEnv.h"
#include "calls/CallManager.h"
#include "calls/CallSecurityCode.h"
#include "calls/TappedFactory.h"
#include "calls/ToneShare.h"
#include "calls/rtc/CallAudio.h"
#include "calls/rtc/Rtc.h"
#include "meetings/SoundServer.h"

#include <QElapsedTimer>
#include <QSet>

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
        CallManager::Env env = calls::cloudCallEnv(cloud, channel);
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
    // Three tones mixed evenly share the energy about a third each; 440, 620,
    // 740 and 980 Hz all fill whole cycles of 24 000 samples. None lies within
    // 60 Hz of what the other three make together where the voice processing
    // bends the mix (2a - b, a + b - c, sums, differences): with evenly spaced
    // tones those land on the fourth one. A tone counts
    // as heard once it has held a tenth of the last half second: the voice
    // processing may wear a steady tone down after a while, so the tones
    // need not all be loud at one moment. By the same measure the own tone
    // is not heard when the last of the others is.
    QSet<double> heardTones;
    bool ownHeard = false;
    bool hearsAll(const QList<double> &tones, double own)
    {
        const auto last = lastHeard(24000);
        if (last.size() != 24000u)
            return false;
        for (const double hertz : tones)
            if (toneShare(last, hertz) >= 0.1)
                heardTones.insert(hertz);
        ownHeard = toneShare(last, own) >= 0.1;
        return heardTones.size() == tones.size();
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

// A group of four: the caller rings the three others, every pair of devices
// makes its own connection, and each hears the three other tones. A room of
// five is refused: the engine's count before the back end, and the back end's
// list of five after it, which ends the call before anyone rings.
TEST_F(CallLive, FourEnginesInAGroupHearTheOtherThreeAndAFifthIsRefused)
{
    twoInARoom();
    SecondClient third(backend, folder.path(), QStringLiteral("third"));
    SecondClient fourth(backend, folder.path(), QStringLiteral("fourth"));
    SecondClient fifth(backend, folder.path(), QStringLiteral("fifth"));
    QStringList accounts{me, peer};
    for (SecondClient *client : {&third, &fourth, &fifth}) {
        settleWith(client->cloud->registerDevice(), [this] { clock->advance(100); });
        ASSERT_TRUE(client->cloud->account());
        accounts << *client->cloud->account();
    }
    const QString four = QStringLiteral("grp-four"), five = QStringLiteral("grp-five");
    backend.rooms.insert(four, QJsonObject{{"kind", "group"}, {"members", QJsonArray::fromStringList(accounts.mid(0, 4))}});
    backend.rooms.insert(five, QJsonObject{{"kind", "group"}, {"members", QJsonArray::fromStringList(accounts)}});

    Side a(440, cloud.get(), QStringLiteral("dev-a"));
    Side b(620, other->cloud.get(), QStringLiteral("dev-b"));
    Side c(740, third.cloud.get(), QStringLiteral("dev-c"));
    Side d(980, fourth.cloud.get(), QStringLiteral("dev-d"));
    Side *sides[] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(opened(sides[i]->channel, accounts[i]));

    // Five by the room's count: nothing starts.
    a.m->start(five, QStringLiteral("Пятеро"), false, 5);
    EXPECT_EQ(a.m->phase().kind, K::Idle);
    // Five by the back end's list: the call ends at once with the reason.
    a.m->start(five, QStringLiteral("Пятеро"), false, 4);
    ASSERT_TRUE(pump([&] { return a.m->phase().kind == K::Ended; }));
    EXPECT_EQ(a.m->phase(), calls::CallPhase::ended(QStringLiteral("В группе звонок — до 4 человек")));
    const auto refused = a.m->callID();
    clock->advance(CallManager::endedMs);
    ASSERT_TRUE(pump([&] { return a.m->phase().kind == K::Idle; }));

    a.m->start(four, QStringLiteral("Продажи"), false, 4);
    ASSERT_TRUE(pump([&] {
        return b.m->phase().kind == K::Incoming && c.m->phase().kind == K::Incoming && d.m->phase().kind == K::Incoming;
    }));
    // The refused call rang nobody: the first ring each member had is this one.
    ASSERT_TRUE(a.m->callID());
    EXPECT_NE(a.m->callID(), refused);
    for (Side *s : {&b, &c, &d}) {
        EXPECT_EQ(s->m->callID(), a.m->callID());
        EXPECT_TRUE(s->m->group());
        s->m->accept();
    }
    ASSERT_TRUE(pump([&] {
        for (Side *s : sides) {
            if (s->m->phase().kind != K::Active || s->m->peers().size() != 3)
                return false;
            for (const auto *p : s->m->peers())
                if (!p->connected())
                    return false;
        }
        return true;
    }));
    EXPECT_TRUE(a.m->group());

    const double tones[] = {440, 620, 740, 980};
    for (int i = 0; i < 4; ++i) {
        QList<double> others;
        for (int j = 0; j < 4; ++j)
            if (j != i)
                others << tones[j];
        // Four engines and their sound share a loaded machine: a member's
        // first sound can take a while to come through.
        EXPECT_TRUE(waitFor([&] { return sides[i]->hearsAll(others, tones[i]); }, 30'000))
            << accounts[i].toStdString() << " at " << tones[i] << " Hz heard " << sides[i]->heardTones.size();
        EXPECT_FALSE(sides[i]->ownHeard) << accounts[i].toStdString();
    }

    // One member leaves: the other three stay together.
    d.m->hangUp();
    ASSERT_TRUE(pump([&] { return a.m->peers().size() == 2 && b.m->peers().size() == 2 && c.m->peers().size() == 2; }));
    EXPECT_EQ(a.m->phase().kind, K::Active);
    a.m->hangUp();
    b.m->hangUp();
    c.m->hangUp();
}

} // namespace
} // namespace dunmar::test
