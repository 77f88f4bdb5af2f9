#include "meetings/RecordingFiles.h"
#include "platform/media/WavFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

quint32 u32At(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

void writeRecording(const QString &path, const std::vector<float> &samples)
{
    WavWriter w(path);
    w.append(samples.data(), qsizetype(samples.size()));
}

// A 16-bit PCM WAV of any rate and channel count, every frame the same.
void writeForeign(const QString &path, int rate, const std::vector<qint16> &frame, int frames)
{
    const int channels = int(frame.size());
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        for (qint16 v : frame) {
            char b[2];
            qToLittleEndian<qint16>(v, b);
            data.append(b, 2);
        }
    QByteArray h = wav::header(quint32(data.size()));
    qToLittleEndian<quint16>(quint16(channels), h.data() + 22);
    qToLittleEndian<quint32>(quint32(rate), h.data() + 24);
    qToLittleEndian<quint32>(quint32(rate * 2 * channels), h.data() + 28);
    qToLittleEndian<quint16>(quint16(2 * channels), h.data() + 32);
    test::writeFile(path, h + data);
}

QStringList leftovers(const QString &folder) { return QDir(folder).entryList({"join-*", "mix-*"}, QDir::Files); }

} // namespace

TEST(RecordingFiles, AppendJoinsTwoRecordingsAndRemovesTheExtra)
{
    test::ScopedHome home;
    const QString main = home.path() + "/main.wav", extra = home.path() + "/extra.wav";
    writeRecording(main, std::vector<float>(3 * 16000, 0.25f));
    writeRecording(extra, std::vector<float>(2 * 16000, -0.5f));
    const RecordingResult r = appendRecording(extra, main);
    ASSERT_TRUE(r.seconds) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(*r.seconds, 5.0);
    EXPECT_FALSE(QFile::exists(extra));
    const QVector<float> out = readWavSamples(main);
    ASSERT_EQ(out.size(), 5 * 16000);
    EXPECT_NEAR(out[3 * 16000 - 1], 0.25f, 1.0 / 32768);
    EXPECT_NEAR(out[3 * 16000], -0.5f, 1.0 / 32768);
    EXPECT_EQ(u32At(test::readFile(main), 40), quint32(5 * 16000 * 2)) << "the header matches";
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

// A cut-off main recording is repaired first; a 44.1 kHz stereo extra is
// converted: its channels' mean at 16 kHz.
TEST(RecordingFiles, AppendRepairsTheMainFileAndConvertsTheExtra)
{
    test::ScopedHome home;
    const QString main = home.path() + "/main.wav", extra = home.path() + "/extra.wav";
    QByteArray cut = wav::header(0) + QByteArray(16000 * 2, '\0'); // 1 s, sizes still 0
    test::writeFile(main, cut);
    writeForeign(extra, 44100, {16384, 0}, 44100); // L 0.5, R 0: mean 0.25
    const RecordingResult r = appendRecording(extra, main);
    ASSERT_TRUE(r.seconds) << r.error.toStdString();
    EXPECT_NEAR(*r.seconds, 2.0, 0.01);
    const QVector<float> out = readWavSamples(main);
    ASSERT_GT(out.size(), 16000 + 8000);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_NEAR(out[16000 + 8000], 0.25f, 0.01) << "the middle of the converted second";
    EXPECT_FALSE(QFile::exists(extra));
}

// A missing or unreadable extra: nothing joined, both files as they were.
TEST(RecordingFiles, AFailedAppendLeavesBothFiles)
{
    test::ScopedHome home;
    const QString main = home.path() + "/main.wav", extra = home.path() + "/extra.wav";
    writeRecording(main, std::vector<float>(16000, 0.25f));
    const QByteArray before = test::readFile(main);
    EXPECT_FALSE(appendRecording(home.path() + "/none.wav", main).seconds);
    test::writeFile(extra, "no sound in here at all");
    const RecordingResult r = appendRecording(extra, main);
    EXPECT_FALSE(r.seconds);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(test::readFile(main), before);
    EXPECT_TRUE(QFile::exists(extra));
    EXPECT_TRUE(leftovers(home.path()).isEmpty()) << "no half-joined file stays";
}

TEST(RecordingFiles, ConvertMakesARecordingOfAnyReadableFile)
{
    test::ScopedHome home;
    struct Case {
        int rate;
        std::vector<qint16> frame;
        int frames;
        double seconds;
        float value;
    };
    const QList<Case> cases = {
        {8000, {8192}, 8000, 1.0, 0.25f},                // 8 kHz mono
        {48000, {-16384, -16384}, 24000, 0.5, -0.5f},    // 48 kHz stereo
        {16000, {4096}, 32000, 2.0, 0.125f},             // already a recording
    };
    for (const Case &k : cases) {
        const QString source = home.path() + "/source.wav", out = home.path() + "/out.wav";
        writeForeign(source, k.rate, k.frame, k.frames);
        const RecordingResult r = convertToRecording(source, out);
        ASSERT_TRUE(r.seconds) << k.rate << " " << r.error.toStdString();
        EXPECT_NEAR(*r.seconds, k.seconds, 0.01) << k.rate;
        const QVector<float> samples = readWavSamples(out);
        EXPECT_EQ(double(samples.size()), *r.seconds * 16000);
        ASSERT_GT(samples.size(), 4000);
        EXPECT_NEAR(samples[samples.size() / 2], k.value, 0.005) << k.rate;
        const auto info = readWavInfo(out);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->isRecordingFormat());
    }
    // A file no decoder opens: the error of opening it, no destination.
    test::writeFile(home.path() + "/text.wav", "plain text");
    const RecordingResult bad = convertToRecording(home.path() + "/text.wav", home.path() + "/never.wav");
    EXPECT_FALSE(bad.seconds);
    EXPECT_FALSE(bad.error.isEmpty());
    EXPECT_FALSE(QFile::exists(home.path() + "/never.wav"));
}

// A recording is copied in blocks of 65 536 frames: one that fills its blocks
// exactly and one whose last block holds a single frame join whole.
TEST(RecordingFiles, AppendCopiesTheLastBlockWhole)
{
    test::ScopedHome home;
    const QString main = home.path() + "/main.wav", extra = home.path() + "/extra.wav";
    for (const qsizetype frames : {qsizetype(65536), qsizetype(65537), qsizetype(2 * 65536 + 1)}) {
        std::vector<float> first(size_t(frames), 0.25f);
        first.back() = -0.25f;
        writeRecording(main, first);
        writeRecording(extra, std::vector<float>(3, 0.5f));
        const RecordingResult r = appendRecording(extra, main);
        ASSERT_TRUE(r.seconds) << frames << " " << r.error.toStdString();
        EXPECT_DOUBLE_EQ(*r.seconds, double(frames + 3) / 16000) << frames;
        const QVector<float> out = readWavSamples(main);
        ASSERT_EQ(out.size(), frames + 3) << frames;
        EXPECT_NEAR(out[frames - 1], -0.25f, 1.0 / 32768) << frames;
        EXPECT_NEAR(out[frames], 0.5f, 1.0 / 32768) << frames;
        EXPECT_TRUE(leftovers(home.path()).isEmpty());
    }
}
