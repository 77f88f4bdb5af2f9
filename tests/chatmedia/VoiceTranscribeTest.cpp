// Transcripts of voice messages and circles on the fixture speech model,
// which writes its sentence for any sound the voice detector lets through.
#include "chatmedia/VoiceTranscribe.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/media/M4aWriter.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"

#include "InstalledFixtureModel.h"
#include "VoiceVideoFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <qcorotask.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

// A voice message: `seconds` of a 440 Hz tone at `amplitude` as AAC in .m4a.
bool writeVoice(const QString &path, double seconds, double amplitude)
{
    M4aWriter writer(path);
    std::vector<float> samples(std::size_t(seconds * M4aWriter::inputRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2 * std::numbers::pi * 440 * double(i) / M4aWriter::inputRate));
    return writer.isOpen() && writer.append(samples.data(), qsizetype(samples.size())) && writer.finish();
}

class VoiceTranscribe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installFixtureSpeechModel());
        models = std::make_unique<SpeechModels>(&suite, nullptr, nullptr);
        ASSERT_EQ(models->whisper().kind, SpeechModelState::Kind::Ready);
    }
    QString file(const QString &name) const { return QDir(home.path()).filePath(name); }
    std::optional<QString> transcribe(const QString &path, VoiceTranscribeSettings settings = {{}, {}, false, false})
    {
        return QCoro::waitFor(transcribeVoiceMessage(path, models.get(), settings));
    }

    ScopedHome home;
    SettingsSuite suite{QStringLiteral("voice-transcribe-test"), home.path() + QStringLiteral("/suite.json")};
    std::unique_ptr<SpeechModels> models;
};

const QString sentence = QStringLiteral("Напомни завтра в десять позвонить в банк.");

} // namespace

TEST_F(VoiceTranscribe, AVoiceMessage)
{
    ASSERT_TRUE(writeVoice(file("voice.m4a"), 3, 0.3));
    EXPECT_EQ(transcribe(file("voice.m4a")), sentence);
}

TEST_F(VoiceTranscribe, ACircleIsHeardFromItsSoundTrack)
{
    ASSERT_TRUE(writeTestVideo(file("circle.mp4"), 3, true, true));
    EXPECT_EQ(transcribe(file("circle.mp4")), sentence);
    // Nothing is written beside it or in the scratch folder.
    EXPECT_EQ(QDir(home.path()).entryList({"*.m4a"}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(Paths::scratchDir()).entryList(QDir::Files), QStringList());
}

TEST_F(VoiceTranscribe, WhatGivesNone)
{
    ASSERT_TRUE(writeTestVideo(file("mute.mp4"), 2, true, false));
    ASSERT_TRUE(writeVoice(file("silent.m4a"), 3, 0));
    writeFile(file("noise.m4a"), QByteArray(4000, '\x33'));
    for (const char *name : {"mute.mp4", "silent.m4a", "noise.m4a", "missing.m4a"})
        EXPECT_EQ(transcribe(file(QString::fromLatin1(name))), std::nullopt) << name;
}

TEST_F(VoiceTranscribe, TheFillersAsSetAtTheCall)
{
    ASSERT_TRUE(writeVoice(file("voice.m4a"), 3, 0.3));
    const QStringList fillers{QStringLiteral("десять")};
    const auto kept = transcribe(file("voice.m4a"), {{}, fillers, false, false});
    const auto removed = transcribe(file("voice.m4a"), {{}, fillers, true, false});
    ASSERT_TRUE(kept && removed);
    EXPECT_TRUE(kept->contains(QStringLiteral("десять")));
    EXPECT_FALSE(removed->contains(QStringLiteral("десять")));
    EXPECT_TRUE(removed->contains(QStringLiteral("позвонить в банк")));
}

TEST(VoiceTranscribeModel, NoReadyModelNoTranscript)
{
    ScopedHome home;
    SettingsSuite suite(QStringLiteral("voice-transcribe-missing"), home.path() + QStringLiteral("/suite.json"));
    SpeechModels models(&suite, nullptr, nullptr);
    ASSERT_NE(models.whisper().kind, SpeechModelState::Kind::Ready);
    const QString path = QDir(home.path()).filePath("voice.m4a");
    ASSERT_TRUE(writeVoice(path, 2, 0.3));
    EXPECT_EQ(QCoro::waitFor(transcribeVoiceMessage(path, &models, {})), std::nullopt);
    EXPECT_NE(models.whisper().kind, SpeechModelState::Kind::Ready) << "nothing was fetched";
    EXPECT_EQ(QCoro::waitFor(transcribeVoiceMessage(path, nullptr, {})), std::nullopt);
}

// Seeded damaged video and sound files: none crashes, each gives the
// sentence or none.
TEST_F(VoiceTranscribe, RandomFiles)
{
    ASSERT_TRUE(writeTestVideo(file("whole.mp4"), 2, true, true));
    ASSERT_TRUE(writeVoice(file("whole.m4a"), 2, 0.3));
    const QByteArray sources[] = {readFile(file("whole.mp4")), readFile(file("whole.m4a"))};
    // The decoders' complaints about the damage are expected here.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    QRandomGenerator random(747);
    int checked = 0, heard = 0;
    for (int round = 0; round < 40; ++round) {
        QByteArray bytes = sources[round % 2];
        const int flips = 1 + int(random.bounded(40));
        for (int f = 0; f < flips; ++f)
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        if (random.bounded(3) == 0)
            bytes.truncate(int(random.bounded(bytes.size())));
        const QString path = file(QStringLiteral("damaged-%1.%2").arg(round).arg(round % 2 ? "m4a" : "mp4"));
        writeFile(path, bytes);
        const auto text = transcribe(path);
        EXPECT_TRUE(!text || *text == sentence) << round;
        heard += text ? 1 : 0;
        ++checked;
    }
    av_log_set_level(level);
    EXPECT_EQ(checked, 40);
    EXPECT_GT(heard, 0);
}
