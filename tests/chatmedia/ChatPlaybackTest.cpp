#include "../meetings/SoundServer.h"
#include "VoiceAudioFiles.h"
#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatPlayback.h"
#include "chatmedia/ChatVoiceBubble.h"
#include "chatmedia/VoiceDraftPlayer.h"
#include "kit/AppTypes.h"
#include "kit/Navigation.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorotimer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dunmar;
using namespace dunmar::chatmedia;
using test::waitFor;

namespace {

PlaybackItem item(const QString &id, const QString &sender, std::optional<QString> local = std::nullopt)
{
    PlaybackItem it;
    it.id = id;
    it.sender = sender;
    it.room = QStringLiteral("room");
    it.local = std::move(local);
    return it;
}

// The player on the test's own sound server, its files from a folder, and
// the ids it made current, in order.
class ChatPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::SoundServer::shared().isRunning());
        playback = ChatPlayback::shared();
        playback->stop(false);
        playback->setPlaylist({});
        playback->setServices(nullptr, &nav);
        while (playback->rate() != 1.0)
            playback->cycleRate();
        history.clear();
        connection = QObject::connect(playback, &ChatPlayback::currentChanged, [this] {
            if (!playback->currentID().isEmpty())
                history.append(playback->currentID());
        });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        playback->stop(false);
        playback->setPlaylist({});
        playback->setServices(nullptr, nullptr);
        ChatAttachFiles::setStandard(std::nullopt);
    }
    QString tone(const QString &name, double seconds, double amplitude = 0.6)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeStretchesWav(path, {{seconds, amplitude}}));
        return path;
    }
    bool idle() const { return !playback->hasCurrent() && playback->loadingID().isEmpty(); }

    ChatPlayback *playback = nullptr;
    Navigation nav;
    QTemporaryDir dir;
    QStringList history;
    QMetaObject::Connection connection;
};

} // namespace

TEST(PlaybackRate, TextAndStoredValue)
{
    struct Case { double rate; const char *text; };
    const Case texts[] = {{1.0, "1×"}, {1.5, "1,5×"}, {2.0, "2×"}, {1.25, "1×"}, {2.9, "2×"}};
    for (const Case &c : texts)
        EXPECT_EQ(playbackRateText(c.rate), QString::fromUtf8(c.text)) << c.rate;
    struct Stored { std::optional<double> stored; double rate; };
    const Stored stored[] = {{std::nullopt, 1.0}, {1.25, 1.0}, {0.0, 1.0}, {1.5, 1.5}, {2.0, 2.0}, {1.0, 1.0}, {3.0, 1.0}};
    for (const Stored &s : stored)
        EXPECT_EQ(playbackRateFrom(s.stored), s.rate) << s.stored.value_or(-1);
}

TEST(VoiceBubbleDuration, PeerValueHeldToAnHourUntilTheFileSays)
{
    struct Case { const char *name; double announced; std::optional<double> file; double shown; };
    const Case cases[] = {
        {"as written", 12, std::nullopt, 12},
        {"negative", -5, std::nullopt, 0},
        {"past an hour", 99999, std::nullopt, 3600},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt, 0},
        {"infinite", std::numeric_limits<double>::infinity(), std::nullopt, 0},
        {"the file's own", 99999, 7.5, 7.5},
        {"the file's own below the written", 30, 2.25, 2.25},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(shownVoiceDuration(c.announced, c.file), c.shown) << c.name;
}

TEST_F(ChatPlaybackTest, NextItemIsTheNeighbourOfTheSameSender)
{
    PlaybackItem circle = item("v", "s1");
    circle.video = true;
    playback->setPlaylist({item("a", "s1"), item("b", "s1"), item("c", "s2"), item("d", "s2"), circle, item("e", "")});
    struct Case { PlaybackItem of; const char *next; };
    const Case cases[] = {
        {item("a", "s1"), "b"},
        {item("b", "s1"), ""},   // another sender ends the run
        {item("c", "s2"), "d"},
        {item("d", "s2"), ""},   // a circle never follows
        {item("a", ""), ""},     // a bubble's own entry goes on only into an empty sender
        {item("x", "s1"), ""},   // not in the list
        {item("e", ""), ""},     // the last
    };
    for (const Case &c : cases) {
        const auto next = playback->nextItem(c.of);
        EXPECT_EQ(next ? next->id : QString(), QString::fromLatin1(c.next)) << c.of.id.toStdString();
    }
}

TEST_F(ChatPlaybackTest, AFailedFetchShowsTheNoticeAndKeepsNothing)
{
    ChatAttachFiles files = ChatAttachFiles::core();
    files.fetch = [](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    ChatAttachFiles::setStandard(files);
    PlaybackItem it = item("k", "s1");
    it.attach = cloud::Attach{QStringLiteral("voice"), QStringLiteral("k"), QStringLiteral("Голосовое.m4a")};
    QCoro::waitFor(playback->toggle(it));
    EXPECT_TRUE(idle());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Не скачалось — проверьте интернет"));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("arrow.down.circle"));
}

TEST_F(ChatPlaybackTest, ALateFileOfAnEarlierTapIsDropped)
{
    const QString slow = tone("slow.wav", 1.0);
    ChatAttachFiles files = ChatAttachFiles::core();
    files.fetch = [slow](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(300);
        co_await wait;
        co_return slow;
    };
    ChatAttachFiles::setStandard(files);
    PlaybackItem first = item("first", "s1");
    first.attach = cloud::Attach{QStringLiteral("voice"), QStringLiteral("first"), QStringLiteral("Голосовое.m4a")};
    auto firstTap = playback->toggle(first);
    EXPECT_EQ(playback->loadingID(), QStringLiteral("first"));
    playback->toggle(first); // a second tap while it loads changes nothing
    EXPECT_EQ(playback->loadingID(), QStringLiteral("first"));
    playback->toggle(item("second", "s1", tone("second.wav", 3.0)));
    ASSERT_TRUE(waitFor([&] { return playback->currentID() == QStringLiteral("second"); }));
    QCoro::waitFor(std::move(firstTap));
    EXPECT_EQ(playback->currentID(), QStringLiteral("second"));
    EXPECT_EQ(history, QStringList{QStringLiteral("second")});
}

TEST_F(ChatPlaybackTest, OwnStopPostsAreIgnoredOthersStop)
{
    playback->toggle(item("a", "s1", tone("a.wav", 3.0)));
    ASSERT_TRUE(waitFor([&] { return playback->playing(); }));
    playback->postPlaybackStop(QStringLiteral("chatPlayback"));
    EXPECT_TRUE(playback->playing());
    playback->toggle(item("a", "s1")); // the current item: pause
    EXPECT_FALSE(playback->playing());
    EXPECT_EQ(playback->currentID(), QStringLiteral("a"));
    playback->toggle(item("a", "s1")); // and resume
    EXPECT_TRUE(playback->playing());
    playback->postPlaybackStop();
    EXPECT_TRUE(idle());
}

TEST_F(ChatPlaybackTest, ProgressAndSeekOfTheCurrentItem)
{
    EXPECT_EQ(playback->progress(QStringLiteral("a")), 0);
    playback->toggle(item("a", "s1", tone("a.wav", 4.0)));
    ASSERT_TRUE(waitFor([&] { return playback->playing() && playback->duration() > 3.9; }));
    playback->pause();
    playback->seek(1.5);
    ASSERT_TRUE(waitFor([&] { return playback->progress(QStringLiteral("a")) > 0.95; }));
    playback->seek(-1);
    ASSERT_TRUE(waitFor([&] { return playback->progress(QStringLiteral("a")) < 0.05; }));
    EXPECT_EQ(playback->progress(QStringLiteral("b")), 0);
}

namespace {
// The virtual output's monitor, recorded as 16 kHz mono samples.
class Monitor
{
public:
    Monitor()
    {
        m_parec.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("virt.monitor"),
                                                QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                                QStringLiteral("--rate=16000"), QStringLiteral("--channels=1")});
        m_parec.waitForStarted();
    }
    ~Monitor() { stop(); }
    void stop()
    {
        if (m_parec.state() != QProcess::NotRunning) {
            m_parec.terminate();
            m_parec.waitForFinished();
        }
    }
    // The RMS of the loudest 100 ms heard.
    double loudest()
    {
        stop();
        const QByteArray raw = m_parec.readAllStandardOutput();
        const auto *s = reinterpret_cast<const qint16 *>(raw.constData());
        const qsizetype n = raw.size() / 2;
        double best = 0;
        for (qsizetype start = 0; start + 1600 <= n; start += 1600) {
            double sum = 0;
            for (qsizetype i = start; i < start + 1600; ++i)
                sum += double(s[i]) * s[i];
            best = std::max(best, std::sqrt(sum / 1600) / 32768.0);
        }
        return best;
    }

private:
    QProcess m_parec;
};
} // namespace

TEST_F(ChatPlaybackTest, TheMonitorHearsTheFileAndTheSameSenderGoesOn)
{
    playback->setPlaylist({item("a", "s1", tone("a.wav", 0.8, 0.5)), item("b", "s1", tone("b.wav", 0.8, 0.5)),
                           item("c", "s2", tone("c.wav", 0.8, 0.5))});
    Monitor monitor;
    playback->toggle(playback->playlist()[0]);
    ASSERT_TRUE(waitFor([&] { return playback->currentID() == QStringLiteral("b"); }, 10000));
    ASSERT_TRUE(waitFor([&] { return idle(); }, 10000));
    EXPECT_EQ(history, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A square wave of 0.5 plays back near 0.5 RMS; silence stays near 0.
    EXPECT_GT(monitor.loudest(), 0.25);
}

TEST_F(ChatPlaybackTest, DoubleSpeedShortensThePlayedTime)
{
    const QString file = tone("long.wav", 2.0);
    auto playedFor = [&](const QString &id) {
        QElapsedTimer clock;
        playback->toggle(item(id, "s1", file));
        EXPECT_TRUE(waitFor([&] { return playback->playing(); }));
        clock.start();
        EXPECT_TRUE(waitFor([&] { return idle(); }, 15000));
        return clock.elapsed();
    };
    const qint64 normal = playedFor(QStringLiteral("one"));
    playback->cycleRate();
    playback->cycleRate();
    ASSERT_EQ(playback->rate(), 2.0);
    const qint64 fast = playedFor(QStringLiteral("two"));
    EXPECT_GT(normal, 1700);
    EXPECT_LT(double(fast), double(normal) * 0.75) << fast << " ms against " << normal;
}

TEST_F(ChatPlaybackTest, TheDraftPlayerPausesResumesAndRewinds)
{
    const QUrl first = QUrl::fromLocalFile(tone("draft1.wav", 1.0));
    const QUrl second = QUrl::fromLocalFile(tone("draft2.wav", 3.0));
    // The queue plays: the draft silences it.
    playback->toggle(item("q", "s1", tone("q.wav", 3.0)));
    ASSERT_TRUE(waitFor([&] { return playback->playing(); }));
    VoiceDraftPlayer draft;
    draft.toggle(first);
    EXPECT_TRUE(draft.playing());
    EXPECT_TRUE(idle());
    ASSERT_TRUE(waitFor([&] { return draft.position() > 0.2; }));
    draft.toggle(first);
    EXPECT_FALSE(draft.playing());
    const double paused = draft.position();
    draft.toggle(first); // the same player goes on from there
    EXPECT_TRUE(draft.playing());
    EXPECT_GE(draft.position(), paused - 0.05);
    // The end: not playing, back at the start, the file kept.
    ASSERT_TRUE(waitFor([&] { return !draft.playing(); }, 10000));
    EXPECT_LT(draft.position(), 0.05);
    EXPECT_EQ(draft.progress(), 0);
    draft.toggle(first);
    EXPECT_TRUE(draft.playing());
    draft.toggle(first);
    draft.toggle(second); // another file while paused: from its start
    EXPECT_TRUE(draft.playing());
    EXPECT_LT(draft.position(), 0.3);
    draft.seek(0.5);
    ASSERT_TRUE(waitFor([&] { return draft.progress() > 0.45; }));
    draft.stop();
    EXPECT_FALSE(draft.playing());
    EXPECT_EQ(draft.position(), 0);
    draft.seek(0.5); // nothing to seek
    EXPECT_EQ(draft.progress(), 0);
}

// Peers' files handed to the player: cut, damaged, another container,
// empty. Each ends playing or not playing and never leaves it loading.
TEST_F(ChatPlaybackTest, DamagedFilesNeverHangThePlayer)
{
    const QByteArray valid = test::readFile(tone("good.wav", 0.3));
    test::Mutator mutator(4602);
    test::ReachCount reach;
    for (int i = 0; i < 24; ++i) {
        QByteArray bytes;
        switch (i % 4) {
        case 0: bytes = mutator.mutateBytes(valid); break;
        case 1: bytes = valid.left(mutator.below(int(valid.size()))); break;
        case 2: bytes = QByteArray("\x00\x00\x00\x20" "ftypM4A ", 12) + valid.mid(100); break;
        default: break;
        }
        const QString path = dir.filePath(QStringLiteral("in%1.bin").arg(i));
        test::writeFile(path, bytes);
        const QString id = QStringLiteral("in%1").arg(i);
        playback->toggle(item(id, "s1", path));
        // Settled: playing it, or given up (idle) once the player answered.
        const bool settled = waitFor([&] { return playback->loadingID().isEmpty(); }, 10000);
        reach.count(settled && (playback->currentID() == id || idle()));
        playback->stop(false);
    }
    EXPECT_EQ(reach.tried, 24);
    EXPECT_EQ(reach.reached, 24);
}
