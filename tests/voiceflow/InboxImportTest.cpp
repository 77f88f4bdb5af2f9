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
