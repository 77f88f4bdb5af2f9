#include "VoiceFlowFixture.h"

#include "voiceflow/InboxImport.h"

#include <QFileInfo>

using namespace dunmar;
using namespace dunmar::test;

namespace {

void writeSpeechlessWav(const QString &path, double seconds)
{
    WavWriter writer(path);
    std::vector<float> samples(std::size_t(seconds * 16000), 0.0f);
    writer.append(samples.data(), qsizetype(samples.size()));
}

} // namespace

class InboxTest : public VoiceFlowTest
{
protected:
    QString inbox = home.path() + QStringLiteral("/Inbox");
    void SetUp() override
    {
        VoiceFlowTest::SetUp();
        QDir().mkpath(inbox);
    }
};

TEST_F(InboxTest, AnUnreadableFileIsSetAsideNotLost)
{
    writeFile(inbox + QStringLiteral("/b.txt"), "не звук");
    writeFile(inbox + QStringLiteral("/.hidden.m4a"), "x");
    EXPECT_TRUE(hasInboxFile(inbox));
    run(importFromInbox(flow, inbox));
    EXPECT_FALSE(QFileInfo::exists(inbox + QStringLiteral("/b.txt")));
    EXPECT_EQ(readFile(inbox + QStringLiteral("/.b.txt.unreadable")), QByteArray("не звук"));
    EXPECT_TRUE(QFileInfo::exists(inbox + QStringLiteral("/.hidden.m4a")));
    EXPECT_EQ(meetings.count(), 0);
    // Set aside, it is skipped from now on.
    EXPECT_FALSE(hasInboxFile(inbox));
}

TEST_F(InboxTest, ABusyFlowLeavesTheFile)
{
    writeSpeechlessWav(inbox + QStringLiteral("/a.wav"), 3);
    run(flow.start(VoiceKind::Note));
    run(importFromInbox(flow, inbox));
    EXPECT_TRUE(QFileInfo::exists(inbox + QStringLiteral("/a.wav")));
    EXPECT_EQ(flow.kind(), VoiceKind::Note);
}

TEST_F(InboxTest, AnImportedFileGoesOnceItsSoundIsStored)
{
    writeSpeechlessWav(inbox + QStringLiteral("/a.wav"), 3);
    writeSpeechlessWav(inbox + QStringLiteral("/b.wav"), 3);
    run(importFromInbox(flow, inbox));
    EXPECT_FALSE(QFileInfo::exists(inbox + QStringLiteral("/a.wav")));
    EXPECT_TRUE(QFileInfo::exists(inbox + QStringLiteral("/b.wav"))); // the next turn's
    ASSERT_EQ(meetings.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(meetings.meetings().front().id)));
    EXPECT_EQ(meetings.meetings().front().source, QStringLiteral("call"));
    settle();
}

// Without automatic analysis the call is kept waiting, even while the flow
// records; its contact and title come from the file's name.
TEST_F(InboxTest, AKeptCallWaitsForAnalysis)
{
    writeSpeechlessWav(inbox + QStringLiteral("/Call with Support_2.wav"), 3);
    run(flow.start(VoiceKind::Note));
    run(importFromInbox(flow, inbox, false));
    EXPECT_FALSE(QFileInfo::exists(inbox + QStringLiteral("/Call with Support_2.wav")));
    ASSERT_EQ(meetings.count(), 1);
    const Meeting m = meetings.meetings().front();
    EXPECT_EQ(m.status, Meeting::Status::Recorded);
    EXPECT_EQ(m.source, QStringLiteral("call"));
    EXPECT_EQ(m.title, QStringLiteral("Support"));
    EXPECT_EQ(m.contact, QStringLiteral("Support"));
    EXPECT_EQ(m.createdAt, clock->now());
    EXPECT_NEAR(m.duration, 3.0, 0.01);
    EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(m.id)));
    EXPECT_EQ(flow.kind(), VoiceKind::Note); // the recording went on
    EXPECT_EQ(flow.phase(), VoicePhase::recording());
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.back().title, QStringLiteral("Запись звонка"));
    EXPECT_EQ(toasts.back().detail, QStringLiteral("ждёт разбора"));

    // A file that is no sound is set aside; nothing is stored.
    writeFile(inbox + QStringLiteral("/x.txt"), "не звук");
    run(importFromInbox(flow, inbox, false));
    EXPECT_EQ(meetings.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(inbox + QStringLiteral("/.x.txt.unreadable")));
    flow.cancel();
}
