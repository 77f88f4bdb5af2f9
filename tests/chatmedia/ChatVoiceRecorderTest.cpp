// The voice recorder's segments, drafts, joins and takes, over a microphone
// that writes real small m4a files.
#include "VoiceTestSupport.h"

#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/ChatVoiceRecorder.h"
#include "chatmedia/VoiceFile.h"
#include "platform/Paths.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcorotask.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

// Each segment is a tone of the next length in `lengths`, written at its start.
class FileMic : public VoiceMic
{
public:
    QList<double> lengths;
    bool refuse = false;
    int prewarms = 0;
    int segments = 0;

    void prewarm() override { ++prewarms; }
    QCoro::Task<std::optional<QString>> startSegment() override
    {
        if (refuse || lengths.isEmpty())
            co_return std::nullopt;
        const QString path = createVoiceFile();
        m_seconds = lengths.takeFirst();
        writeM4a(path, tone(300 + 100 * segments++, m_seconds));
        m_live = true;
        co_return path;
    }
    double stopSegment() override { return std::exchange(m_live, false) ? m_seconds : 0; }
    // The input stops by itself.
    void cut() { Q_EMIT interrupted(); }

private:
    bool m_live = false;
    double m_seconds = 0;
};

class ChatVoiceRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &f : filesIn(Paths::scratchDir()))
            QFile::remove(QDir(Paths::scratchDir()).filePath(f));
        auto mic = std::make_unique<FileMic>();
        m_mic = mic.get();
        m_rec = std::make_unique<ChatVoiceRecorder>(std::move(mic));
    }
    FileMic &mic() { return *m_mic; }
    ChatVoiceRecorder &rec() { return *m_rec; }
    QString draftPath() const { return m_rec->draft().toLocalFile(); }
    static QStringList scratch() { return filesIn(Paths::scratchDir()); }
    static QString name(const QString &path) { return QFileInfo(path).fileName(); }
    bool record(double seconds)
    {
        mic().lengths << seconds;
        return QCoro::waitFor(rec().paused() ? rec().resume() : rec().start());
    }
    void pause() { QCoro::waitFor(rec().finish()); }

    FileMic *m_mic = nullptr;
    std::unique_ptr<ChatVoiceRecorder> m_rec;
};

} // namespace

TEST_F(ChatVoiceRecorderTest, PauseMakesTheOnlySegmentTheDraft)
{
    ASSERT_TRUE(record(1.5));
    EXPECT_TRUE(rec().recording());
    EXPECT_TRUE(rec().draft().isEmpty());
    const QStringList first = scratch();
    ASSERT_EQ(first.size(), 1);
    pause();
    EXPECT_FALSE(rec().recording());
    EXPECT_TRUE(rec().paused());
    EXPECT_EQ(name(draftPath()), first.first());
    EXPECT_DOUBLE_EQ(rec().elapsed(), 1.5);

    ASSERT_TRUE(record(1.0));
    EXPECT_TRUE(rec().recording());
    EXPECT_FALSE(rec().paused());
    EXPECT_TRUE(rec().draft().isEmpty());
    EXPECT_EQ(scratch().size(), 2) << "a second segment file";
}

// Mend: segments and joins are private scratch files, read and written by the user alone.
TEST_F(ChatVoiceRecorderTest, ASecondPauseJoinsIntoOneDraft)
{
    ASSERT_TRUE(record(1.0));
    pause();
    ASSERT_TRUE(record(0.5));
    const QStringList segments = scratch();
    ASSERT_EQ(segments.size(), 2);
    pause();
    ASSERT_TRUE(rec().paused());
    const QString draft = draftPath();
    ASSERT_FALSE(draft.isEmpty());
    EXPECT_EQ(scratch(), QStringList({name(draft)})) << "the two segments went";
    EXPECT_TRUE(name(draft).startsWith("voice-") && name(draft).endsWith(".m4a"));
    EXPECT_EQ(name(draft).size(), int(QString("voice-.m4a").size() + 36));
    EXPECT_EQ(QFileInfo(draft).absolutePath(), QFileInfo(Paths::scratchDir()).absoluteFilePath());
    EXPECT_EQ(fileMode(draft), 0600);
    const qsizetype samples = decodeAll(draft).size();
    EXPECT_GE(samples, 24000 - 16);
    EXPECT_LE(samples, 24000 + aacFrame + 16);
    EXPECT_DOUBLE_EQ(rec().elapsed(), 1.5);

    const auto take = rec().stopAndTake(false);
    ASSERT_TRUE(take);
    EXPECT_EQ(take->path, draft);
    EXPECT_FALSE(take->prepare) << "already one file";
    EXPECT_DOUBLE_EQ(take->duration, 1.5);
}

// The first join is still out when the third segment ends: its file goes on
// arrival and the second join works on all three segments.
TEST_F(ChatVoiceRecorderTest, AStaleJoinIsDroppedOnArrival)
{
    for (const bool recordingAtArrival : {false, true}) {
        SCOPED_TRACE(recordingAtArrival ? "recording again" : "paused");
        SetUp();
        ASSERT_TRUE(record(1.0));
        pause();
        ASSERT_TRUE(record(1.0));
        QCoro::Task<> firstJoin = rec().finish();
        ASSERT_TRUE(record(1.0));
        QCoro::Task<> secondJoin = rec().finish();
        if (recordingAtArrival)
            ASSERT_TRUE(record(1.0));
        QCoro::waitFor(std::move(firstJoin));
        QCoro::waitFor(std::move(secondJoin));
        if (!recordingAtArrival) {
            ASSERT_TRUE(rec().paused());
            EXPECT_EQ(scratch(), QStringList({name(draftPath())})) << "the stale join and the segments went";
            const qsizetype samples = decodeAll(draftPath()).size();
            EXPECT_GE(samples, 48000 - 16);
            EXPECT_LE(samples, 48000 + 2 * aacFrame + 16);
        } else {
            EXPECT_TRUE(rec().draft().isEmpty());
            // Whichever join the event loop let through first, what is left
            // is exactly the take's segments: no join's file stays beside them.
            const auto take = rec().stopAndTake(false);
            ASSERT_TRUE(take);
            QStringList names;
            for (const QString &f : take->segments)
                names << name(f);
            names.sort();
            QStringList left = scratch();
            left.sort();
            EXPECT_EQ(left, names);
            EXPECT_DOUBLE_EQ(take->duration, 4.0);
            ASSERT_TRUE(take->prepare);
            const std::optional<QString> sent = QCoro::waitFor(take->prepare());
            ASSERT_TRUE(sent);
            EXPECT_GE(decodeAll(*sent).size(), 64000 - 16);
            removeTemporaryMediaFile(*sent);
            removeTemporaryMediaFile(take->path);
        }
        m_rec.reset();
        EXPECT_TRUE(scratch().isEmpty()) << "what was not taken goes with the recorder";
    }
}

TEST_F(ChatVoiceRecorderTest, ATakeOfTwoUnjoinedSegmentsJoinsBeforeTheSend)
{
    ASSERT_TRUE(record(1.0));
    pause();
    ASSERT_TRUE(record(0.5)); // still recording: nothing joined yet
    const QStringList files = scratch();
    ASSERT_EQ(files.size(), 2);
    const int prewarms = mic().prewarms;
    auto take = rec().stopAndTake(false);
    ASSERT_TRUE(take);
    EXPECT_EQ(mic().prewarms, prewarms + 1) << "ready for the next recording";
    EXPECT_FALSE(rec().recording() || rec().paused());
    EXPECT_DOUBLE_EQ(take->duration, 1.5);
    ASSERT_EQ(take->segments.size(), 2);
    EXPECT_EQ(take->path, take->segments.first());
    ASSERT_TRUE(take->prepare);
    const std::optional<QString> sent = QCoro::waitFor(take->prepare());
    ASSERT_TRUE(sent);
    EXPECT_TRUE(QFile::exists(take->path)) << "the first stays with the pending item";
    EXPECT_FALSE(QFile::exists(take->segments.at(1)));
    EXPECT_EQ(fileMode(*sent), 0600);
    EXPECT_GE(decodeAll(*sent).size(), 24000 - 16);
}

// Mend: a join that fails before the send gives nothing to send and keeps
// every segment; the retry joins again.
TEST_F(ChatVoiceRecorderTest, AFailedJoinBeforeTheSendKeepsEverySegment)
{
    ASSERT_TRUE(record(2.0));
    pause();
    ASSERT_TRUE(record(2.0));
    auto take = rec().stopAndTake(false);
    ASSERT_TRUE(take && take->prepare);
    const QStringList before = scratch();
    {
        FileSizeLimit full(1024);
        EXPECT_FALSE(QCoro::waitFor(take->prepare()));
    }
    EXPECT_EQ(scratch(), before) << "every segment stays, no partial join";
    for (const QString &f : take->segments)
        EXPECT_TRUE(QFile::exists(f));
    const std::optional<QString> retry = QCoro::waitFor(take->prepare());
    ASSERT_TRUE(retry);
    EXPECT_GE(decodeAll(*retry).size(), 64000 - 16);
}

TEST_F(ChatVoiceRecorderTest, TakesOfOneSecondOrMore)
{
    const struct {
        QList<double> segments;
        bool discard;
        bool taken;
    } cases[] = {
        {{0.8}, false, false},
        {{1.0}, false, true},
        {{0.5, 0.6}, false, true},
        {{0.5, 0.4}, false, false},
        {{2.0}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments.size() << " segments, discard " << c.discard);
        SetUp();
        for (qsizetype i = 0; i < c.segments.size(); ++i) {
            ASSERT_TRUE(record(c.segments[i]));
            if (i + 1 < c.segments.size())
                QCoro::Task<> join = rec().finish(); // left running
        }
        const auto take = rec().stopAndTake(c.discard);
        EXPECT_EQ(take.has_value(), c.taken);
        if (!c.taken) {
            EXPECT_TRUE(test::waitFor([] { return scratch().isEmpty(); }, 5000)) << "every file went";
        } else {
            EXPECT_EQ(take->segments.size(), c.segments.size());
        }
    }
}

TEST_F(ChatVoiceRecorderTest, CallsOutOfTurnChangeNothing)
{
    const int prewarms = mic().prewarms;
    EXPECT_FALSE(rec().stopAndTake(false));
    EXPECT_EQ(mic().prewarms, prewarms) << "no warm-up from an idle take";
    EXPECT_FALSE(QCoro::waitFor(rec().resume()));
    QCoro::waitFor(rec().finish());
    EXPECT_FALSE(rec().recording() || rec().paused());

    mic().refuse = true;
    QSignalSpy recording(&rec(), &ChatVoiceRecorder::recordingChanged);
    EXPECT_FALSE(record(1.0)) << "no segment from the microphone";
    EXPECT_FALSE(rec().recording());
    EXPECT_EQ(recording.count(), 0);
    mic().refuse = false;
    ASSERT_TRUE(record(1.0));
    pause();
    mic().refuse = true;
    EXPECT_FALSE(record(1.0));
    EXPECT_TRUE(rec().paused()) << "a failed resume keeps the draft";
    EXPECT_FALSE(rec().draft().isEmpty());
}

TEST_F(ChatVoiceRecorderTest, TheInputStoppingByItselfLeavesADraft)
{
    QSignalSpy interrupted(&rec(), &ChatVoiceRecorder::interrupted);
    ASSERT_TRUE(record(1.2));
    mic().cut();
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_FALSE(rec().recording());
    EXPECT_TRUE(rec().paused());
    EXPECT_EQ(scratch(), QStringList({name(draftPath())}));
    EXPECT_DOUBLE_EQ(rec().elapsed(), 1.2);
    mic().cut();
    EXPECT_EQ(interrupted.count(), 1) << "nothing more while paused";
}

TEST_F(ChatVoiceRecorderTest, DiscardingTheDraftRemovesItsFiles)
{
    ASSERT_TRUE(record(1.0));
    pause();
    rec().discardDraft();
    EXPECT_FALSE(rec().paused());
    EXPECT_TRUE(rec().draft().isEmpty());
    EXPECT_EQ(rec().elapsed(), 0);
    EXPECT_TRUE(scratch().isEmpty());
}
