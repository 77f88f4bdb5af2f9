#include "ProjectsTestSupport.h"

#include "kit/Navigation.h"
#include "meetings/AudioCapture.h"
#include "platform/Log.h"
#include "projects/ProjectStore.h"
#include "projects/VoiceMemoRecorder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace dunmar;
using namespace dunmar::test;

// Takes of 0.9 s and 1.0 s fed into the capture's tap (no sound server):
// the shorter leaves nothing, the longer is on the card with its length.
TEST(VoiceMemo, ATakeIsKeptFromOneSecond)
{
    platform::setLogSink([](const QString &) {});
    ScopedHome home;
    ScopedVirtualClock clock;
    Navigation nav;
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    const Project p = store.create("Б", ProjectTemplate::byId("sales"));
    const struct {
        int samples; // at 16 kHz
        bool kept;
    } takes[] = {{14400, false}, {16000, true}};
    for (const auto &t : takes) {
        VoiceMemoRecorder recorder;
        recorder.setNav(&nav);
        recorder.setStore(&store);
        recorder.setProjectId(json::fromUuid(p.id));
        recorder.setCardId(json::fromUuid(p.cards[0].id));
        ASSERT_TRUE(recorder.startArmed(AudioCapture::targetFormat()));
        EXPECT_TRUE(recorder.recording());
        std::vector<float> buffer(1600, 0.25f);
        for (int fed = 0; fed < t.samples; fed += 1600)
            recorder.capture()->tap(reinterpret_cast<const char *>(buffer.data()), 1600 * 4);
        recorder.stop();
        EXPECT_FALSE(recorder.recording());
    }
    const Project::Card &card = store.find(p.id)->cards[0];
    ASSERT_TRUE(card.attachments);
    ASSERT_EQ(card.attachments->size(), 1);
    const Project::Attachment &a = card.attachments->at(0);
    EXPECT_EQ(a.kind, Project::Attachment::Kind::Voice);
    EXPECT_DOUBLE_EQ(*a.duration, 1.0);
    EXPECT_TRUE(QFile::exists(store.localFile(a)));
    EXPECT_EQ(QDir(store.attachmentsFolder()).entryList(QDir::Files).size(), 1) << "the short take left no file";
    EXPECT_FALSE(VoiceMemoRecorder::keeps(0.999));
    EXPECT_TRUE(VoiceMemoRecorder::keeps(1.0));
    platform::setLogSink({});
}

TEST(VoiceMemo, ATakeRunningWhenTheEditorClosesIsDeleted)
{
    ScopedHome home;
    ProjectStore store(QDir(home.path()).filePath("projects.json"));
    const Project p = store.create("Б", ProjectTemplate::byId("sales"));
    {
        VoiceMemoRecorder recorder;
        recorder.setStore(&store);
        recorder.setProjectId(json::fromUuid(p.id));
        recorder.setCardId(json::fromUuid(p.cards[0].id));
        ASSERT_TRUE(recorder.startArmed(AudioCapture::targetFormat()));
        std::vector<float> buffer(16000, 0.25f);
        recorder.capture()->tap(reinterpret_cast<const char *>(buffer.data()), 16000 * 4);
    }
    EXPECT_FALSE(store.find(p.id)->cards[0].attachments);
    EXPECT_TRUE(QDir(store.attachmentsFolder()).entryList(QDir::Files).isEmpty());
}
